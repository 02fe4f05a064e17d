// SPDX-License-Identifier: MIT
// Which signal or column drives which bit of the port: "--map" as written,
// "clk=0,data[7:0]=8-15,tb.en=3".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BitMapEntry {
    std::string Name;          // as written, without the selection
    std::optional<int> High;   // "[7:0]": 7; "[3]": 3
    std::optional<int> Low;    // "[7:0]": 0; "[3]": 3
    std::vector<int> PortBits; // from the selection's low bit up: "8-15" is 8, 9, ..., 15
};

// Any thread. The entries, or nothing after setting `problem`: a port bit
// outside 0 to 15 or used twice, an entry without "=", a bad range.
std::optional<std::vector<BitMapEntry>> ParseBitMap(std::string_view text, std::string& problem);

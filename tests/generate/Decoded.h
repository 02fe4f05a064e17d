// SPDX-License-Identifier: MIT
// A composed port decoded by sigrok's own protocol decoders: composed by
// ddspattern compose at a rate, exported as a VCD at that clock (one wire
// a bit, D0 to D15) and read back by sigrok-cli.
#pragma once

#include <string>
#include <vector>

struct DecodedPort {
    std::string ComposeErr;         // what compose wrote to standard error
    std::vector<std::string> Lines; // the decoder's annotations, its name cut off
    std::string SigrokOut;          // all sigrok-cli printed, for a failure's message
};

// Composes `signals` ({"--uart", "0:baud=..."}) with --rate `rateKhz` and
// decodes the port with `decoders` (sigrok-cli's -P, "uart:rx=D0:baudrate=9600")
// showing `annotations` (its -A, "uart=rx-data"). A failing step fails the
// calling test (ADD_FAILURE) and leaves Lines empty.
DecodedPort Decoded(const std::vector<std::string>& signals, unsigned rateKhz,
                    const std::string& decoders, const std::string& annotations);

// Bytes as two upper-case hex digits each ("48656C"), as sigrok's
// decoders print them one per line.
std::vector<std::string> HexLines(const std::string& bytes);

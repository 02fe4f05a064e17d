// SPDX-License-Identifier: MIT
// The table of a device's commands, written in SCPI's notation, and the
// matching of a parsed command against it. A mnemonic's upper-case letters
// are its short form, the whole word its long form ("FREQuency": FREQ or
// FREQUENCY, in any case); a node in brackets may be left out
// ("[SOURce:]FREQuency[:CW]"); a final "?" makes the query form, an entry of
// its own ("OUTPut[:STATe]" and "OUTPut[:STATe]?"); "*IDN?" is a common
// command. Numeric suffixes ("OUTPut2") are not supported: a digit is a
// letter of the mnemonic like any other.
#pragma once

#include "scpi/Error.h"
#include "scpi/Parser.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scpi {

// What the server runs for a command: its handler's number.
using CommandId = int;

class CommandTree {
public:
    // One thread, while the table is built. Adds `pattern` as `id`; throws
    // std::invalid_argument when the pattern is not of the notation above.
    // Where two patterns match one header, the one added first wins.
    void Add(std::string_view pattern, CommandId id);

    // Any thread, once built: the id of the command's entry, or -113
    // "Undefined header" naming its header.
    std::variant<CommandId, Error> Match(const Command& command) const;

private:
    struct Node {
        std::string ShortForm; // upper case
        std::string LongForm;  // upper case
        bool Optional = false;
    };
    struct Entry {
        bool Common = false;
        bool Query = false;
        std::vector<Node> Nodes;
        CommandId Id = 0;
    };
    static bool Matches(const std::vector<Node>& nodes, size_t node,
                        const std::vector<std::string>& path, size_t mnemonic);

    std::vector<Entry> entries_;
};

} // namespace scpi

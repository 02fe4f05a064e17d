// SPDX-License-Identifier: MIT
// The grammar of every tool's command line, in one place:
//   --name VALUE, --name=VALUE   an option with a value; after "=" the value
//                                is whatever follows, the empty text too, and
//                                the next argument is the value unless it is
//                                itself an option the tool knows
//   -n VALUE, -nVALUE            the same by a short name
//   --name, -n                   a flag, which takes no value ("--json=1" and
//                                "--json=true" are both refused)
//   -qJ                          short flags may go together; a short option
//                                with a value ends the group (-qi0.5)
//   --                           ends the options: what follows is operands
//   -                            an operand (standard input or output)
// Options and operands may come in any order. Any other argument that
// starts with "-" is an option the tool does not know ("---clock", "-5").
// Operands are taken as they are, brackets, commas and all.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A command line against the grammar: the message says what is wrong,
// naming the option as it was typed ("option '--bus' takes no value").
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One option a tool knows: its long name ("--words"), an optional short one
// ("-o"), and whether it takes a value.
struct OptionName {
    std::string_view Name;
    std::string_view ShortName = {};
    bool TakesValue = false;
};

struct CommandLine {
    struct Given {
        std::string Name;                 // the long name, whichever was typed
        std::optional<std::string> Value; // nothing for a flag, or a value that is missing
        std::string Typed;                // as it was typed ("-o", "--output")
    };
    std::vector<Given> Options;        // in the order given
    std::vector<std::string> Operands; // in the order given
    // What looked like an option but is none the tool knows, as typed.
    std::vector<std::string> Unknown;
};

// Any thread. Throws CommandLineError for a flag given a value; an option
// whose value is missing is kept with no value, and an unknown one in
// Unknown, for the tool to word.
CommandLine ParseCommandLine(std::span<const std::string> args, std::span<const OptionName> names);

// SPDX-License-Identifier: MIT
// A program message of IEEE 488.2 (one line, without its LF) read into its
// commands: units separated by ";", each a header (a common command
// "*IDN?", or mnemonics "SOURce:FREQuency" with an optional leading ":"), an
// optional "?" for a query, then blanks and parameters separated by ",".
//
// A header without a leading ":" after ";" is relative to the previous
// unit's path without its last mnemonic, as SCPI-1999 §6.2.4 says
// ("SOUR:FREQ 1;VOLT 2" is SOUR:FREQ then SOUR:VOLT); a common command
// leaves that path as it was. The parser stops at the first fault: the
// units before it are the message's commands, to be run, and the rest is
// lost, as IEEE 488.2 has it.
//
// Limits: a mnemonic, a suffix or character data of more than 12
// characters is refused (-112, -134, -144); an exponent beyond ±32000
// (-123). An indefinite block "#0" takes the rest of the message.
#pragma once

#include "scpi/Error.h"
#include "scpi/Parameter.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scpi {

struct Command {
    // "*IDN?" is common, with the path {"IDN"}.
    bool Common = false;
    // The mnemonics as written, relative headers made whole.
    std::vector<std::string> Path;
    bool Query = false;
    std::vector<Parameter> Parameters;

    // Any thread: the header as a message would write it, "SOUR:FREQ?" or
    // "*IDN?", for an error's detail.
    std::string Header() const;
    bool operator==(const Command&) const = default;
};

struct ParsedMessage {
    // The units before the first fault, in order.
    std::vector<Command> Commands;
    // The first fault, if any.
    std::optional<Error> Fault;
};

// Any thread: the commands of one program message. Their blocks are copies.
ParsedMessage ParseMessage(std::string_view message);
// Any thread: as above, the blocks views of *message, which they keep.
ParsedMessage ParseMessage(std::shared_ptr<const std::string> message);

} // namespace scpi

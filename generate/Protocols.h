// SPDX-License-Identifier: MIT
// The protocol signals compose puts on the port in time, by kind: one
// parser each, in a table, as a driver table lists drivers. A new protocol
// is one file with its parser and one row of the table.
#pragma once

#include "generate/Kinds.h"
#include "generate/SignalFields.h"
#include "generate/TimedSignal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// What a protocol's option gives: its lines, its signal and, for a
// transaction, the idle before it (lead=; one bit when not given).
struct ProtocolSignal {
    std::vector<int> Lines;
    std::shared_ptr<const TimedSignal> Timed;
    std::optional<uint64_t> LeadPicoseconds;
};

// Any thread: the signal for a protocol's fields (their lines and lead=
// taken as given). Throws GenerateError.
ProtocolSignal MadeFrom(const SignalFields& fields, std::shared_ptr<const TimedSignal> timed);

using ProtocolParser = ProtocolSignal (*)(std::string_view option, std::string_view value);

// Any thread: the parser of a protocol kind; nothing for the kinds given
// in words.
std::optional<ProtocolParser> ProtocolParserOf(Kind kind);

// SPDX-License-Identifier: MIT
// A parameter turned into the value a command takes, each refusal with the
// code SCPI gives it:
//   -108 a parameter too many, -109 one missing (ParameterCount);
//   -138 a suffix where none is allowed, -131 a unit of another kind;
//   -158 a string, -168 a block, -104 a kind the value never takes;
//   -224 character data the value does not know, or a value between the
//   steps it can hold (10.5 Hz for whole kHz: refused, not rounded);
//   -222 a value outside its range.
#pragma once

#include "scpi/Error.h"
#include "scpi/Parser.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace scpi {

// A whole-number setting's bounds and the value DEFault chooses.
struct WholeRange {
    uint64_t Minimum = 0;
    uint64_t Maximum = UINT64_MAX;
    uint64_t Default = 0;
};

// Any thread: -109 when `command` has fewer than `least` parameters, -108
// when it has more than `most`, nothing otherwise.
std::optional<Error> ParameterCount(const Command& command, size_t least, size_t most);

// Any thread: a frequency in whole kHz. A number is in Hz, or in the unit
// of its suffix: Hz, kHz, MHz, GHz in any case ("MHZ" is mega, as SCPI
// reads it). MINimum, MAXimum and DEFault give the range's values.
std::variant<uint64_t, Error> FrequencyKHz(const Parameter& parameter, const WholeRange& range);

// Any thread: ON, OFF, or a number without suffix, which is rounded: 0 is
// OFF and any other ON (SCPI-1999's boolean).
std::variant<bool, Error> Boolean(const Parameter& parameter);

// A count that may be INFinite.
struct Count {
    bool Infinite = false;
    uint64_t Value = 0;
    bool operator==(const Count&) const = default;
};

// Any thread: a whole number without suffix (decimal or "#H"), MINimum,
// MAXimum, DEFault, or INFinite when `infiniteAllowed`.
std::variant<Count, Error> WholeNumberOrInfinite(const Parameter& parameter,
                                                 const WholeRange& range, bool infiniteAllowed);

} // namespace scpi

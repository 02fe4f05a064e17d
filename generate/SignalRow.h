// SPDX-License-Identifier: MIT
// One signal as an editor holds it: its kind and a value for each field of
// the kind's form, and the option `ddspattern compose` takes for it
// ("--uart" and "3:baud=115200,parity=even,text=Hi"), parsed by
// ParseSignal itself.
#pragma once

#include "generate/PortSignal.h"
#include "generate/SignalForm.h"

#include <string>
#include <vector>

// A field's value as the option writes it: a number in decimal, a choice,
// the bits of lines joined by "," ("1,2"; an optional line left out), a
// group of bits as "N-M". Empty when not given.
struct FieldValue {
    std::string Text;
    size_t Alternative = 0; // a payload's key, by its place in Alternatives
    bool operator==(const FieldValue&) const = default;
};

// A value type; any thread.
struct SignalRow {
    ::Kind Kind = Kind::Clock;
    std::vector<FieldValue> Values; // one for each field of FormOf(Kind)
    bool operator==(const SignalRow&) const = default;
};

// An option and its value, as two words of a command line.
struct RowOption {
    std::string Option; // "--uart"
    std::string Value;  // "3:baud=115200,parity=even,text=Hi"
};

// Any thread. A new row of the kind: each field at its form's Initial.
SignalRow DefaultRow(Kind kind);
// Any thread. A new row whose first field (its bit, bits or lines) begins
// at `bit` instead of 0, its lines or group moved along with it; the new
// row as it is when they would not fit below bit 16.
SignalRow DefaultRowAt(Kind kind, int bit);
// Any thread. The row's option: the fields given by place joined by ":"
// (the optional ones at the end left out when empty or at their fallback), or a protocol's
// lines and then KEY=VALUE for each field given and not at its fallback,
// joined by ",", the payload last (text= takes the rest of the value).
RowOption OptionFor(const SignalRow& row);
// Any thread. The row parsed as compose parses it; throws GenerateError.
PortSignal ParsedRow(const SignalRow& row);

// SPDX-License-Identifier: MIT
// One signal of a composed port, on one bit or a group of bits, as a
// `ddspattern compose` option gives it, and its value at any word.
#pragma once

#include "generate/GenerateError.h"
#include "generate/Kinds.h"
#include "generate/Prbs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A value type; its methods may be called from any thread.
struct PortSignal {
    ::Kind Kind = Kind::Constant; // one of kSignalKinds
    std::string Name;             // the option as given: "--clock 0:4"
    int Low = 0;                  // the bits Low .. High
    int High = 0;
    uint32_t Divider = 1; // words per half period (clock) or per step (counters)
    PrbsPolynomial Polynomial;
    uint32_t Seed = 0;
    std::string Bits;   // the sequence's '0' and '1'
    uint16_t Value = 0; // the constant's value, in the signal's own bits

    int Width() const { return High - Low + 1; }
    // The bits the signal drives, in their places on the port.
    uint16_t Mask() const;
    // After how many words it repeats: 2*DIV, 2^width*DIV, 2^N-1, the
    // sequence's length, or 1.
    uint64_t Period() const;
};

// Any thread. The value of an option ("--clock", "0:4"); throws
// GenerateError naming the option.
PortSignal ParseSignal(std::string_view option, std::string_view value);

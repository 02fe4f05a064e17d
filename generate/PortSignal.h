// SPDX-License-Identifier: MIT
// One signal of a composed port, on one bit or a group of bits, as a
// `ddspattern compose` option gives it, and its value at any word.
#pragma once

#include "generate/GenerateError.h"
#include "generate/Kinds.h"
#include "generate/Prbs.h"
#include "generate/TimedSignal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // A signal given in time (a protocol, PWM): its lines' bits in the
    // order the kind names them, and the signal; placed on words by
    // PlaceInTime, which sets what follows.
    std::vector<int> Lines;
    std::shared_ptr<const TimedSignal> Timed;
    std::optional<uint64_t> LeadPicoseconds;
    uint64_t WordsPerSecond = 0;
    uint64_t LeadWords = 0;        // idle words before the transaction
    uint64_t TransactionWords = 0; // the lead and the transaction; 0 for a periodic signal
    uint64_t CycleWords = 0;       // a periodic timed signal's period in words

    int Width() const { return High - Low + 1; }
    // The bits the signal drives, in their places on the port.
    uint16_t Mask() const;
    // Line levels (bit i: line i) in their places on the port.
    uint16_t OnPort(uint16_t levels) const;
    // After how many words it repeats: 2*DIV, 2^width*DIV, 2^N-1, the
    // sequence's length, a timed signal's cycle, or 1 (a constant, or a
    // transaction, whose line idles after it).
    uint64_t Period() const;
};

// Any thread. The value of an option ("--clock", "0:4"); throws
// GenerateError naming the option.
PortSignal ParseSignal(std::string_view option, std::string_view value);

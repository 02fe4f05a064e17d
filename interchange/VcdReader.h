// SPDX-License-Identifier: MIT
// Reads a value change dump (IEEE 1364, four-state) into a pattern table by
// sampling it with a clock: sample k is the value in effect at
// start + k * period (changes at that very time included), period being
// one cycle of the clock in the file's time unit. The file is read as a
// stream in time linear in its length; only the table and the declarations
// are kept, each within a bound (below): a file past one is refused with
// its position, whatever it holds.
#pragma once

#include "interchange/BitMap.h"
#include "interchange/TableLimit.h"
#include "pattern/RunTable.h"
#include "interchange/SampleGrid.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

struct VcdOptions {
    uint64_t ClockKhz = 1000;
    // Empty: the first 16 one-bit signals, in declaration order, to bits 0 to 15.
    std::vector<BitMapEntry> Map;
    std::optional<GivenTime> Start; // default 0
    // Samples are taken before End. Default: a last time with no change
    // after it (where a simulator or a logic analyser stopped recording);
    // otherwise the last change plus one sample: the last value sampled once.
    std::optional<GivenTime> End;
    // x and z as this level; without it they are an error.
    std::optional<bool> XzAs;
};

struct VcdResult {
    RunTable Table;
    TimeUnit Unit;
    // Values held between two changes that no sample fell on (pulses
    // shorter than the period): how many, and when the first began.
    uint64_t MissedValues = 0;
    uint64_t FirstMissedAt = 0;
};

// The bounds of what a file may hold.
// A word (a keyword, a time, a value change, a name): a vector value of a
// million bits fits.
inline constexpr size_t kVcdMostWordBytes = size_t{1} << 20;
// A signal's whole name: its scopes and its own name, joined by dots.
inline constexpr size_t kVcdMostNameBytes = size_t{1} << 16;
// A variable's width in bits.
inline constexpr int64_t kVcdMostWidth = int64_t{1} << 20;
// Declared variables, and scopes opened.
inline constexpr size_t kVcdMostSignals = 1'000'000;
inline constexpr size_t kVcdMostScopes = 1'000'000;
// The declarations' names and identifier codes, all together.
inline constexpr size_t kVcdMostDeclaredBytes = size_t{64} << 20;

// Any thread. Throws FormatError with the line and column in the file.
VcdResult ReadVcd(std::istream& in, const VcdOptions& options);

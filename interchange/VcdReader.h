// SPDX-License-Identifier: MIT
// Reads a value change dump (IEEE 1364, four-state) into a pattern table by
// sampling it with a clock: sample k is the value in effect at
// start + k * period (changes at that very time included), period being
// one cycle of the clock in the file's time unit. The file is read as a
// stream; only the table is kept.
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

// Any thread. Throws FormatError with the line and column in the file.
VcdResult ReadVcd(std::istream& in, const VcdOptions& options);

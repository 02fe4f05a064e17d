// SPDX-License-Identifier: MIT
// Writes a table as a value change dump: one wire a bit, D0 to D15,
// declared bit 0 first (so that ReadVcd's default map takes them back in
// order), and on request the 16-bit vector "port". Word k starts at
// k * period of the clock, in the coarsest time unit that holds the period
// whole (1 us at 1000 kHz), or else in fs rounded down, which still puts
// every change after the previous sample and not after its own. The file
// ends with the time the last word ends, with no change: ReadVcd and
// sigrok-cli both take their samples up to it, so the table comes back whole.
#pragma once

#include "pattern/WordRun.h"

#include <cstdint>
#include <iosfwd>
#include <span>

struct VcdWriteOptions {
    uint64_t ClockKhz = 1000;
    bool Bus = false;
};

// Any thread.
void WriteVcd(std::span<const WordRun> runs, const VcdWriteOptions& options, std::ostream& out);

// SPDX-License-Identifier: MIT
#include "tools/runreport/RunReport.h"

#include <cinttypes>
#include <cstdio>

std::string CsvHeading()
{
    return "frame,ticks,seconds,status,words\n";
}

std::string CsvFrame(uint64_t frame, uint32_t Interval, uint32_t Status, uint32_t Words)
{
    // Ticks are 100 ns: the seconds are the ticks with the point seven
    // places from the right, exactly.
    char line[96];
    const int length =
        std::snprintf(line, sizeof line,
                      "%" PRIu64 ",%" PRIu32 ",%" PRIu32 ".%07" PRIu32 ",%" PRIu32 ",%" PRIu32 "\n",
                      frame, Interval, Interval / uint32_t(TicksPerSecond),
                      Interval % uint32_t(TicksPerSecond), Status, Words);
    return std::string(line, size_t(length));
}

// SPDX-License-Identifier: MIT
// Timing helpers shared by every figure of the benchmark.
#pragma once

#include "pattern/Pattern.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);

// The middle value (mean of the two middle ones for an even count); the
// machines this runs on are noisy, so single runs are never reported.
double Median(std::vector<double> values);

// Calls `work` (which does `itemsPerCall` items) until `seconds` have passed;
// returns items per second.
template <typename Work>
double ItemsPerSecond(double seconds, double itemsPerCall, Work work)
{
    const Clock::time_point start = Clock::now();
    double items = 0;
    double elapsed = 0;
    do {
        work();
        items += itemsPerCall;
        elapsed = SecondsSince(start);
    } while (elapsed < seconds);
    return items / elapsed;
}

// The interval in ticks of the n-th report of an unpaced run: about 10 us
// with a jitter of 64 ticks, as the window sees them on this kind of machine.
inline uint32_t UnpacedInterval(uint32_t n)
{
    return 70 + n * 37 % 64;
}

// A table of `length` words in which neighbours differ.
PatternTable NumberedPattern(size_t length);

// The pattern file text of a table: one four-digit hex word per line.
std::string PatternFileText(const PatternTable& words);

// Resident memory of this process in bytes.
size_t ResidentBytes();

} // namespace bench

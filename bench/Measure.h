// SPDX-License-Identifier: MIT
// Timing helpers shared by every figure of the benchmark.
#pragma once

#include "pattern/Pattern.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The value of rank ceil(fraction * size) in ascending order (nearest rank,
// at least the first): 0.5 the median, 0.999 p99.9; T{} when there is none.
// Reorders `values`, which may be millions long.
template <typename T>
T ValueAtFraction(std::vector<T>& values, double fraction)
{
    if (values.empty())
        return T{};
    const double rank = std::ceil(fraction * double(values.size()));
    const size_t index = size_t(std::clamp(rank, 1.0, double(values.size()))) - 1;
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(index), values.end());
    return values[index];
}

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

// CLOCK_MONOTONIC in nanoseconds.
int64_t MonotonicNs();
// Sleeps until CLOCK_MONOTONIC reaches `deadlineNs`, as a driver waiting for
// its FIFO sleeps.
void SleepUntilNs(int64_t deadlineNs);

// Calls `work(deadlineNs)` after each of the deadlines `periodNs` apart that
// fall within `seconds` from now, sleeping to each one.
template <typename Work>
void AtPace(int64_t periodNs, double seconds, Work work)
{
    int64_t deadline = MonotonicNs();
    const int64_t end = deadline + int64_t(seconds * 1e9);
    while (deadline < end) {
        deadline += periodNs;
        SleepUntilNs(deadline);
        work(deadline);
    }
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

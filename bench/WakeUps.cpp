// SPDX-License-Identifier: MIT
// Beside 4: how late the machine itself wakes a thread that sleeps to a
// deadline at the 40 MHz frame pace, with no pipeline at all. A wake-up more
// than a FIFO's worth late is an underrun that no pipeline could prevent.
#include "bench/Figures.h"

#include <time.h>

namespace bench {

namespace {

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

WakeUpFigures LateWakeUps(int64_t periodNs, int64_t toleranceNs, double seconds)
{
    WakeUpFigures figures;
    timespec before{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    const double cpuBefore = double(before.tv_sec) + double(before.tv_nsec) / 1e9;
    int64_t deadline = MonotonicNs();
    const int64_t end = deadline + int64_t(seconds * 1e9);
    while (deadline < end) {
        deadline += periodNs;
        const timespec until{time_t(deadline / 1'000'000'000), long(deadline % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
        }
        const int64_t late = MonotonicNs() - deadline;
        figures.WorstNs = std::max(figures.WorstNs, late);
        figures.Late += late > toleranceNs ? 1 : 0;
        ++figures.WakeUps;
    }
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    figures.CpuSeconds = double(used.tv_sec) + double(used.tv_nsec) / 1e9 - cpuBefore;
    return figures;
}

} // namespace bench

// SPDX-License-Identifier: MIT
// Beside 4: how late the machine itself wakes a thread that sleeps to a
// deadline at the 40 MHz frame pace, with no pipeline at all. A wake-up more
// than a FIFO's worth late is an underrun that no pipeline could prevent.
#include "bench/Figures.h"
#include "bench/Measure.h"

#include <algorithm>

namespace bench {

WakeUpFigures LateWakeUps(int64_t periodNs, int64_t toleranceNs, double seconds)
{
    WakeUpFigures figures;
    const double cpuBefore = ThisThreadCpuSeconds();
    AtPace(periodNs, seconds, [&](int64_t deadline) {
        const int64_t late = MonotonicNs() - deadline;
        figures.WorstNs = std::max(figures.WorstNs, late);
        figures.Late += late > toleranceNs ? 1 : 0;
        ++figures.WakeUps;
    });
    figures.CpuSeconds = ThisThreadCpuSeconds() - cpuBefore;
    return figures;
}

} // namespace bench

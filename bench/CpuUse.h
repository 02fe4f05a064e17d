// SPDX-License-Identifier: MIT
// CPU time of this process, whole and thread by thread, for the figure of
// what a paced run costs.
#pragma once

#include <map>
#include <string>

namespace bench {

struct CpuUse {
    // Seconds of CPU by thread name (threads of one name summed); the
    // kernel counts them in ticks of 10 ms.
    std::map<std::string, double> ThreadSeconds;
    // Seconds of CPU of the whole process, to the nanosecond.
    double ProcessSeconds = 0;
};

// The calling thread's CPU seconds so far, to the nanosecond.
double ThisThreadCpuSeconds();

// Another process's CPU seconds so far (in ticks of 10 ms); 0 when it is
// gone.
double ProcessCpuSeconds(int pid);

// Now, for every thread that is alive.
CpuUse SampleCpuUse();
// What was used from `before` to `after`; threads that ended meanwhile
// count only in the process total.
CpuUse CpuUsedBetween(const CpuUse& before, const CpuUse& after);

} // namespace bench

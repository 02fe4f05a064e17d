// SPDX-License-Identifier: MIT
// CPU time of this process, whole and thread by thread, for the figure of
// what a paced run costs.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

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

// What the threads of another process whose names start with a prefix
// (the run's, "ddsgen-") spend while it is watched: their CPU (the
// scheduler's account in ns, else the ticks of 10 ms) sampled every 50 ms, each thread's last
// sample kept once it has ended, less what a thread had spent when first seen. A thread that ends
// between two samples loses at most those 50 ms.
class ThreadsCpuWatch {
public:
    // Any thread: starts watching `pid`.
    ThreadsCpuWatch(int pid, std::string prefix);
    ~ThreadsCpuWatch();
    ThreadsCpuWatch(const ThreadsCpuWatch&) = delete;
    ThreadsCpuWatch& operator=(const ThreadsCpuWatch&) = delete;

    // The thread that made it: a last sample, and the seconds since the start.
    double Seconds();

private:
    void Sample(bool first);

    const std::string task_;
    const std::string prefix_;
    std::mutex mutex_;
    // By thread id: the seconds when first seen, and the last ones.
    std::map<std::string, std::pair<double, double>> seen_;
    std::condition_variable_any wake_;
    std::jthread sampler_;
};

} // namespace bench

// SPDX-License-Identifier: MIT
// A program run beside the benchmark as a process of its own: what it cost
// (its CPU, from wait4's account of it) and the summary it ended its JSON
// output with.
#pragma once

#include "bench/Figures.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

// Main thread: the path of `name` built beside the benchmark (build/bin).
std::string ProgramBesideThisOne(const std::string& name);

// Main thread: runs `args` (a program and its arguments) to its end with
// its standard output read back; its CPU, wall time and exit status, and
// the figures of the JSON summary its output ends with, when there is one;
// with `runThreads`, the CPU of its threads named "ddsgen-" (ThreadsCpuWatch).
StreamProgramFigures RunChildProgram(std::vector<std::string> args, bool runThreads = false);

// The names the pipeline's threads start with.
inline constexpr const char* kRunThreadPrefix = "ddsgen-";

// A program that runs beside the benchmark while it measures (a server):
// started at once, its standard output discarded and its standard error
// written to a file; killed at the latest when this object goes.
class RunningChild {
public:
    // Main thread: starts `args` (a program and its arguments); throws when
    // it cannot.
    RunningChild(std::vector<std::string> args, const std::string& errorFile);
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    // Any thread: its process id, 0 once it was reaped.
    int Pid() const { return pid_.load(); }
    // Any thread: SIGKILL, unless it was reaped already.
    void Kill();
    // Main thread: whether it has ended (reaped then, its status kept).
    bool Ended();
    // Main thread: SIGTERM, then up to `patience` for it to end, then
    // SIGKILL; its exit status, -1 for one ended by a signal.
    int Stop(std::chrono::milliseconds patience);

private:
    std::atomic<int> pid_{0};
    int status_ = -1;
};

} // namespace bench

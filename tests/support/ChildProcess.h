// SPDX-License-Identifier: MIT
// A program run as a child process with its standard output and error where
// a test wants them: a file, a pipe it reads, a pipe nobody reads, or
// closed; and a whole run of one, to its end, as a RunResult.
#pragma once

#include "tests/support/RunResult.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

#include <sys/types.h>

// Where a standard stream of the child goes.
struct Stream {
    enum class Kind { File, Closed, ReaderGone, Captured, Discarded };
    Kind Is = Kind::File;
    std::string Path; // for File

    static Stream ToFile(std::string path) { return {Kind::File, std::move(path)}; }
    static Stream Closed() { return {Kind::Closed, {}}; }
    // A pipe whose reading end is closed before the child starts.
    static Stream ReaderGone() { return {Kind::ReaderGone, {}}; }
    // A pipe the test reads while it waits: Output() or Errors() once ended.
    static Stream Captured() { return {Kind::Captured, {}}; }
    // A pipe the test reads and throws away, for output too long to keep.
    static Stream Discarded() { return {Kind::Discarded, {}}; }
};

// Every method on the test's thread.
class ChildProcess {
public:
    // Starts `program` with `args` and the environment of the test plus
    // `environment` (NAME=VALUE each).
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment, const Stream& out, const Stream& err);
    // Kills the child if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int signal) const;
    // The wait status once it has ended within `timeout`; nothing otherwise.
    // Reads the captured and discarded pipes meanwhile.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // What a Captured stream held (all of it, once Wait has a status).
    const std::string& Output() const { return captured_[0]; }
    const std::string& Errors() const { return captured_[1]; }

private:
    // Reads what the pipes hold now, without waiting.
    void Drain();

    pid_t pid_ = -1;
    bool reaped_ = false;
    int pipes_[2] = {-1, -1}; // the reading ends of out and err, or -1
    bool keep_[2] = {false, false};
    std::string captured_[2];
};

// `program` with `args` run to its end (at most `timeout`, then killed),
// output and errors captured; Status -1 unless it exited.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {},
                     std::chrono::milliseconds timeout = std::chrono::minutes(2));
// A line of the shell, run in `folder`, to its end.
RunResult RunShell(const std::string& folder, const std::string& command);
// `program` run to its end (at most `timeout`) with its output to `out` and
// its errors captured, started from a small process of its own
// (MeasuredRun), so that PeakKilobytes is its own peak resident memory
// (with that of the children it waited for), not the test's: a forked
// process counts the memory of the one it was forked from.
RunResult RunMeasured(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, const Stream& out,
                      std::chrono::milliseconds timeout = std::chrono::minutes(2));

// Polls every 5 ms until `ready` is true or `timeout` has passed; true if
// it became true.
template <typename Ready>
bool WaitUntil(Ready ready, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        struct timespec pause = {0, 5'000'000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

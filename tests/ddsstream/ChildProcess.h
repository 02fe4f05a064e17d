// SPDX-License-Identifier: MIT
// A program run as a child process with its standard output and error where
// a test wants them: a file, /dev/full, a pipe nobody reads, or closed.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// Where a standard stream of the child goes.
struct Stream {
    enum class Kind { File, Closed, ReaderGone };
    Kind Is = Kind::File;
    std::string Path; // for File

    static Stream ToFile(std::string path) { return {Kind::File, std::move(path)}; }
    static Stream Closed() { return {Kind::Closed, {}}; }
    // A pipe whose reading end is closed before the child starts.
    static Stream ReaderGone() { return {Kind::ReaderGone, {}}; }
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
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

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

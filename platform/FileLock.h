// SPDX-License-Identifier: MIT
// An advisory lock on a file (flock), held while the object lives and
// released by the kernel when the process ends in any way. The holder's
// process id and program name are written into the file, so that a process
// that finds the lock taken can say who holds it.
#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include <sys/types.h>

namespace platform {

// Who holds a lock: Pid 0 when the file does not say (yet).
struct LockHolder {
    long Pid = 0;
    std::string Program;
};

class FileLock {
public:
    // Any thread: opens `path`, creating it with `mode` (whatever the
    // umask; never through a symbolic link, and only a regular file), and
    // locks it without waiting. Returns the lock, the holder when another
    // open file (another process, or another FileLock of this one) holds it,
    // or the error that kept the file from being opened or locked. A holder
    // whose line does not read as "PID PROGRAM" (a process id, a name of
    // printable characters) is told as Pid 0.
    static std::variant<FileLock, LockHolder, std::error_code>
    Take(const std::string& path, std::string_view program, mode_t mode = 0644);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Releases the lock; the file stays (removing it would race with the
    // next process that opens it).
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace platform

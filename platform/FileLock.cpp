// SPDX-License-Identifier: MIT
#include "platform/FileLock.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The flags of every open: no symbolic link followed, and no wait on a FIFO
// planted in the lock's place.
constexpr int OpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// How long a process that finds the lock taken waits for the holder to
// write its name: the holder writes right after it has locked.
constexpr int HolderReads = 20;
constexpr std::chrono::milliseconds HolderReadPause{5};

int OpenLockFile(const std::string& path, mode_t mode)
{
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | OpenFlags, mode);
    // A new file gets the mode whatever the umask took away.
    if (fd >= 0) {
        fchmod(fd, mode);
        return fd;
    }
    if (errno == EEXIST)
        fd = open(path.c_str(), O_RDWR | OpenFlags);
    // Another user's lock file can still be locked through a read-only open.
    if (fd < 0 && errno == EACCES)
        fd = open(path.c_str(), O_RDONLY | OpenFlags);
    return fd;
}

// "PID PROGRAM\n", as the holder writes it.
std::optional<LockHolder> ParseHolder(std::string_view text)
{
    LockHolder holder;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), holder.Pid);
    if (error != std::errc() || holder.Pid <= 0 || end == text.data() + text.size() || *end != ' ')
        return std::nullopt;
    const std::string_view rest = text.substr(size_t(end - text.data()) + 1);
    const size_t newline = rest.find('\n');
    if (newline == std::string_view::npos || newline == 0)
        return std::nullopt;
    // Anyone may write the file: a name with control characters (escapes
    // that would clear a terminal or set its title) is no program's name.
    const std::string_view program = rest.substr(0, newline);
    for (const char c : program)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
    holder.Program = std::string(program);
    return holder;
}

LockHolder ReadHolder(int fd)
{
    for (int attempt = 0; attempt < HolderReads; ++attempt) {
        char text[256];
        const ssize_t got = pread(fd, text, sizeof text, 0);
        if (got > 0) {
            if (const auto holder = ParseHolder(std::string_view(text, size_t(got))))
                return *holder;
        }
        std::this_thread::sleep_for(HolderReadPause);
    }
    return {};
}

void WriteHolder(int fd, std::string_view program)
{
    const std::string text = std::to_string(long(getpid())) + " " + std::string(program) + "\n";
    // A read-only lock file (another user's) keeps its old text; the lock
    // itself still holds.
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
    }
}

} // namespace

std::variant<FileLock, LockHolder, std::error_code>
FileLock::Take(const std::string& path, std::string_view program, mode_t mode)
{
    const int fd = OpenLockFile(path, mode);
    if (fd < 0)
        return std::error_code(errno, std::generic_category());
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        // Something other than a regular file took the lock file's place.
        return std::make_error_code(std::errc::invalid_argument);
    }
    int locked;
    while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK) {
            close(fd);
            return std::error_code(error, std::generic_category());
        }
        LockHolder holder = ReadHolder(fd);
        close(fd);
        return holder;
    }
    WriteHolder(fd, program);
    return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    // Closing the only descriptor of the open file releases its lock.
    if (fd_ >= 0)
        close(fd_);
}

} // namespace platform

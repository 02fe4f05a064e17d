// SPDX-License-Identifier: MIT
#include "run/BoardLock.h"

#include "text/Printable.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <variant>

#include <sys/stat.h>

namespace {

std::string InUseText(int32_t deviceIndex, const platform::LockHolder& holder)
{
    std::string text = "board " + std::to_string(deviceIndex) + " is in use by ";
    if (holder.Pid == 0)
        return text + "another process";
    return text + Printable(holder.Program) + " (process " + std::to_string(holder.Pid) + ")";
}

// What sits at the lock's place instead of a lock file, or nothing when the
// place is free or holds a regular file.
const char* Intruder(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return nullptr;
    if (S_ISDIR(status.st_mode))
        return "a folder";
    if (S_ISLNK(status.st_mode))
        return "a symbolic link";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO";
    return "no regular file";
}

} // namespace

BoardInUse::BoardInUse(int32_t deviceIndex, const platform::LockHolder& holder)
    : std::runtime_error(InUseText(deviceIndex, holder))
{
}

std::string BoardLock::PathOf(int32_t deviceIndex)
{
    const char* given = std::getenv("DDSGEN_LOCK_DIR");
    const std::string folder = given != nullptr && given[0] != '\0' ? given : "/run/lock";
    return folder + "/ddsgen-board-" + std::to_string(deviceIndex) + ".lock";
}

BoardLock BoardLock::Take(int32_t deviceIndex)
{
    const std::string path = PathOf(deviceIndex);
    // Any user may lock the file and write its name into it; the sticky lock
    // folder keeps others from removing or replacing it.
    auto taken = platform::FileLock::Take(path, program_invocation_short_name, 0666);
    if (auto* holder = std::get_if<platform::LockHolder>(&taken))
        throw BoardInUse(deviceIndex, *holder);
    if (auto* lock = std::get_if<platform::FileLock>(&taken))
        return BoardLock(std::move(*lock));
    if (const char* intruder = Intruder(path))
        throw BoardInUse("board " + std::to_string(deviceIndex) + "'s lock file " + Printable(path)
                         + " is " + intruder
                         + ", not a lock file; remove it to stream to the board");
    return BoardLock(std::nullopt);
}

// SPDX-License-Identifier: MIT
#include "run/BoardLock.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each board index a lock file and turns the outcome of taking it into a result or an
// exception. PathOf prefers the user's runtime folder, if RuntimeLockFolder accepts it, and falls
// back to /run/lock. Take throws BoardInUse for a holder, with the text built here, and otherwise
// returns a lock that may be empty.
std::string InUseText(int32_t deviceIndex, const platform::LockHolder& holder)
{
    std::string text = "board " + std::to_string(deviceIndex) + " is in use by ";
    if (holder.Pid == 0)
        return text + "another process";
    return text + holder.Program + " (process " + std::to_string(holder.Pid) + ")";
}

// $XDG_RUNTIME_DIR/ddsgen, made if needed, when it is a real folder of this
// user (not a symbolic link planted there); empty otherwise.
std::string RuntimeLockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path would name a different folder for each working directory, and two programs
    // would then lock different files.
    if (runtime == nullptr || runtime[0] != '/')
        return {};
    const std::string folder = std::string(runtime) + "/ddsgen";
    // EEXIST is the usual case after the first run, but it also comes for a file or a link of that
    // name, hence the check below.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != geteuid())
        return {};
    return folder;
}

} // namespace

BoardInUse::BoardInUse(int32_t deviceIndex, const platform::LockHolder& holder)
    : std::runtime_error(InUseText(deviceIndex, holder))
{
}

std::string BoardLock::PathOf(int32_t deviceIndex)
{
    const std::string index = std::to_string(deviceIndex);
    if (const std::string folder = RuntimeLockFolder(); !folder.empty())
        return folder + "/board-" + index + ".lock";
    return "/run/lock/ddsgen-board-" + index + ".lock";
}

BoardLock BoardLock::Take(int32_t deviceIndex)
{
    auto taken = platform::FileLock::Take(PathOf(deviceIndex), program_invocation_short_name);
    if (auto* holder = std::get_if<platform::LockHolder>(&taken))
        throw BoardInUse(deviceIndex, *holder);
    if (auto* lock = std::get_if<platform::FileLock>(&taken))
        return BoardLock(std::move(*lock));
    return BoardLock(std::nullopt);
}

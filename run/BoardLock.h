// SPDX-License-Identifier: MIT
// The lock that keeps two programs (two ddsstream runs, or ddsstream and
// the window) from streaming to one board at once: an advisory lock file
// per board index, taken before the board is opened and held until it is
// closed. The kernel releases it when the process ends in any way. Every
// process on the machine uses the same file, whoever started it and from
// where (a desktop, sudo, cron, another user).
#pragma once

#include "platform/FileLock.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// The board's lock cannot be taken: another process holds it, or something
// other than a lock file sits at its place. what() says which board and
// why, e.g. "board 0 is in use by ddsstream (process 1234)" (the holder's
// name as it is shown on a terminal: escaped).
class BoardInUse : public std::runtime_error {
public:
    BoardInUse(int32_t deviceIndex, const platform::LockHolder& holder);
    explicit BoardInUse(const std::string& why) : std::runtime_error(why) {}
};

class BoardLock {
public:
    // Owner's thread: takes board `deviceIndex`'s lock for this process.
    // Throws BoardInUse when another process (or another lock of this one)
    // holds it, or when a folder, a symbolic link, a FIFO or another thing
    // that is no regular file sits at the lock's place. Where no lock file
    // can be made (no lock folder, or one this user may not write), the
    // lock holds nothing and the run goes on unlocked.
    static BoardLock Take(int32_t deviceIndex);

    // Any thread: the lock file of board `deviceIndex`,
    // /run/lock/ddsgen-board-N.lock; the folder is $DDSGEN_LOCK_DIR instead
    // where that is set (for tests, which keep their locks to themselves:
    // processes that should exclude each other must agree on it).
    static std::string PathOf(int32_t deviceIndex);

private:
    explicit BoardLock(std::optional<platform::FileLock> lock) : lock_(std::move(lock)) {}
    std::optional<platform::FileLock> lock_;
};

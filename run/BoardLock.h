// SPDX-License-Identifier: MIT
// The lock that keeps two programs (two ddsstream runs, or ddsstream and
// the window) from streaming to one board at once: an advisory lock file
// per board index, taken before the board is opened and held until it is
// closed. The kernel releases it when the process ends in any way.
#pragma once

#include "platform/FileLock.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Another process holds the board's lock. what() says which board and who,
// e.g. "board 0 is in use by ddsstream (process 1234)".
class BoardInUse : public std::runtime_error {
public:
    BoardInUse(int32_t deviceIndex, const platform::LockHolder& holder);
};

class BoardLock {
public:
    // Owner's thread: takes board `deviceIndex`'s lock for this process.
    // Throws BoardInUse when another process (or another lock of this one)
    // holds it. Where no lock file can be made, the lock holds nothing and
    // the run goes on unlocked, as it would have before locks.
    static BoardLock Take(int32_t deviceIndex);

    // Any thread: the lock file of board `deviceIndex`:
    // $XDG_RUNTIME_DIR/ddsgen/board-N.lock when XDG_RUNTIME_DIR names a
    // folder of this user, /run/lock/ddsgen-board-N.lock otherwise.
    static std::string PathOf(int32_t deviceIndex);

private:
    explicit BoardLock(std::optional<platform::FileLock> lock) : lock_(std::move(lock)) {}
    std::optional<platform::FileLock> lock_;
};

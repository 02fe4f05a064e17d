// SPDX-License-Identifier: MIT
// What a reader on a worker thread tells the thread that waits for it, and
// how that thread stops it: the bytes of the file read so far, the file's
// size, and a request to stop. A reader handed none reads as it always has.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

class ReadProgress {
public:
    // Any thread: asks the reader to stop; it does at its next look, within
    // a block of bytes or lines.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    // Any thread.
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // Any thread: the bytes read so far, never falling; and the file's size,
    // 0 while unknown (a pipe).
    uint64_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }
    uint64_t Size() const { return size_.load(std::memory_order_relaxed); }

    // Reader's thread.
    void SetSize(uint64_t size) { size_.store(size, std::memory_order_relaxed); }
    // Reader's thread: `bytes` read from the file's start; an earlier point
    // than one already reported leaves the count as it is.
    void Reached(uint64_t bytes)
    {
        if (bytes > bytes_.load(std::memory_order_relaxed))
            bytes_.store(bytes, std::memory_order_relaxed);
    }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<uint64_t> bytes_{0};
    std::atomic<uint64_t> size_{0};
};

// Thrown by a reader that stopped at its ReadProgress's Cancel: neither a
// fault of the file nor a result.
class ReadCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "the read was cancelled"; }
};

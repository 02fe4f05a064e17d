// The ring both queues keep their buffer pointers in: 256 slots and 8-bit
// indexes that wrap by themselves, guarded by one lock. The semaphores that
// count its slots belong to the queue's owner.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

struct FrameRing {
    FrameRing() = default;
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    // Guards Buffers, PutIndex and TakeIndex.
    std::mutex QueueLock;
    std::array<uint16_t*, 256> Buffers{};
    uint8_t PutIndex = 0;
    uint8_t TakeIndex = 0;

    void PutBuffer(uint16_t* buffer);
    uint16_t* TakeBuffer();
    // Frees `count` buffers from TakeIndex on; only once no thread uses the
    // ring any more.
    void FreeBuffers(unsigned count);
};

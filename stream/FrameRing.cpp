/*
 * Moves raw buffer pointers through the ring under its lock. Nothing here detects a full or empty
 * ring, so callers must count slots themselves.
 */
#include "stream/FrameRing.h"

#include "stream/FrameBuffer.h"

void FrameRing::PutBuffer(uint16_t* buffer)
{
    std::lock_guard guard(QueueLock);
    Buffers[PutIndex++] = buffer;
}

uint16_t* FrameRing::TakeBuffer()
{
    std::lock_guard guard(QueueLock);
    uint16_t* buffer = Buffers[TakeIndex];
    Buffers[TakeIndex++] = nullptr;
    return buffer;
}

void FrameRing::FreeBuffers(unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        FreeFrameBuffer(TakeBuffer());
}

// The read thread and the release queue: buffers that have been sent wait
// here until the read thread frees them.
#pragma once

#include "platform/Semaphore.h"
#include "platform/Thread.h"
#include "stream/FrameRing.h"

#include <cstdint>

class TReadThread : public platform::TThread, public FrameRing {
public:
    TReadThread();
    // Stops the thread if it still runs, then frees every buffer still queued.
    ~TReadThread() override;

    // Sent buffers waiting to be freed. The maximum is the ring's size, so a
    // release is never refused.
    platform::Semaphore FilledSlots{0, 256};
    // Room in the ring. Put waits on it only when all 256 slots hold a buffer
    // (a read thread that has fallen far behind), so no buffer is ever
    // dropped or overwritten.
    platform::Semaphore FreeSlots{256, 256};

    // Stream thread only: queues a sent buffer for freeing.
    void Put(uint16_t* buffer);
    // Main thread: returns once the read thread has taken every queued
    // buffer. Call it after the stream thread has ended.
    void Drain();
    // Main thread: asks the thread to stop, wakes it, waits until it has ended.
    void StopAndWait();

protected:
    void Execute() override;
};

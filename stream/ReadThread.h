// SPDX-License-Identifier: MIT
// The read thread and the release queue: buffers that have been sent wait
// here until the read thread frees them.
#pragma once

#include "platform/Thread.h"
#include "stream/FrameQueue.h"

// Frees the buffers the stream thread has sent, a batch at a time.
class TReadThread : public platform::TThread {
public:
    // The thread sleeps until this many sent frames wait and frees them in
    // one go (Drain and StopAndWait take what is left of a batch).
    static constexpr int32_t FreeBatch = 16;

    TReadThread();
    // Stops the thread if it still runs; buffers still queued are freed with
    // the queue.
    ~TReadThread() override;

    // The release queue. Its room is the ring's whole size; the stream
    // thread never waits for it: when all 256 slots hold a sent buffer (a
    // read thread that has fallen far behind) it frees the next one itself.
    FrameQueue& Queue() { return releaseQueue_; }
    const FrameQueue& Queue() const { return releaseQueue_; }

    // Owner's thread: returns once the read thread has taken every queued
    // buffer. Call it after the stream thread has ended, and once only: the
    // wake-up that stops the thread would look like a buffer to a second one.
    void Drain();
    // Owner's thread: asks the thread to stop (which wakes it), waits until
    // it has ended.
    void StopAndWait();

protected:
    void Execute(std::stop_token stop) override;
    // Wakes a body waiting for a frame, without one, so that it sees the stop.
    void WakeForStop() override;

private:
    FrameQueue releaseQueue_{256, 256};
};

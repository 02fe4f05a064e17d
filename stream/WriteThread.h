// SPDX-License-Identifier: MIT
// The write thread and the fill queue it feeds: frame buffers filled from
// the run's source (a FrameSource: the pattern table cut cyclically, a byte
// stream, ...), handed to the stream thread oldest first.
#pragma once

#include "platform/Thread.h"
#include "stream/FrameSource.h"
#include "stream/FrameQueue.h"

// Fills frame buffers from the run's source and queues them for the stream thread.
class TWriteThread : public platform::TThread {
public:
    // Frames from `Source` until its last one; it must outlive the thread.
    explicit TWriteThread(FrameSource& Source);
    // Stops the thread if it still runs; the frames still queued are freed
    // with the queue (they are never sent).
    ~TWriteThread() override;

    // Once the fill queue is full, the thread sleeps until this many frames
    // have gone out and then refills them in one go: at a set clock it wakes
    // once per batch instead of once per frame, and the queue never holds
    // fewer than QueueSlots - RefillBatch frames while it keeps up.
    static constexpr int32_t RefillBatch = 8;

    // The fill queue's slots. 30 keep the ring from lapping.
    static constexpr int32_t QueueSlots = 30;

    // The fill queue. The maximum of QueueSlots + 2 leaves room for the
    // wake-up that stops the thread.
    FrameQueue& Queue() { return fillQueue_; }
    const FrameQueue& Queue() const { return fillQueue_; }

    // Owner's thread: asks the thread to stop (which wakes it if it waits
    // for a slot) and waits until it has ended.
    void StopAndWait();

protected:
    void Execute(std::stop_token stop) override;
    // Gives a slot back so that a body waiting in ClaimSlot sees the stop.
    void WakeForStop() override;

private:
    // Fills frames from `source` until it gives its last or the thread is
    // stopped.
    void Produce(FrameSource& source, const std::stop_token& stop);

    FrameSource& source_;
    FrameQueue fillQueue_{QueueSlots, QueueSlots + 2};
};

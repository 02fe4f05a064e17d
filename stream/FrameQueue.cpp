// SPDX-License-Identifier: MIT
#include "stream/FrameQueue.h"

#include <utility>

FrameQueue::FrameQueue(int32_t slots, int32_t maximum)
    : freeSlots_(slots, maximum), filledSlots_(0, maximum)
{
}

void FrameQueue::ClaimSlot()
{
    freeSlots_.Wait();
}

bool FrameQueue::TryClaimSlot()
{
    return freeSlots_.TryWait();
}

void FrameQueue::Put(Frame frame)
{
    {
        std::lock_guard guard(lock_);
        // No bounds check is needed: the 8-bit index goes from 255 back to 0, which matches the
        // 256 entries. The slot claimed beforehand keeps this from overwriting a frame not yet
        // taken.
        frames_[putIndex_++] = std::move(frame);
        ++held_;
    }
    // Released only once the frame is in the ring, so a count the consumer claims has a frame
    // behind it.
    filledSlots_.Release();
}

void FrameQueue::PutAll(std::span<Frame> frames)
{
    if (frames.empty())
        return;
    {
        std::lock_guard guard(lock_);
        for (Frame& frame : frames)
            frames_[putIndex_++] = std::move(frame);
        held_ += int(frames.size());
    }
    filledSlots_.Release(int32_t(frames.size()));
}

void FrameQueue::ClaimFreeSlots()
{
    while (freeSlots_.TryWait()) {
    }
}

void FrameQueue::ReturnSlot()
{
    freeSlots_.Release();
}

void FrameQueue::WakeProducer()
{
    // The threshold drops first: the single slot released next would not wake a producer still
    // sleeping for a whole batch.
    freeSlots_.SetWakeThreshold(1);
    freeSlots_.Release();
}

void FrameQueue::SetProducerBatch(int32_t slots)
{
    freeSlots_.SetWakeThreshold(slots);
}

void FrameQueue::SetConsumerBatch(int32_t frames)
{
    filledSlots_.SetWakeThreshold(frames);
}

void FrameQueue::WaitForFrame()
{
    filledSlots_.Wait();
}

Frame FrameQueue::TakeClaimed()
{
    Frame frame;
    {
        std::lock_guard guard(lock_);
        // After a bare wake-up on an empty ring this entry was never filled or was already moved
        // from. Its Buffer is null but Words and Last may be left over, so the caller must test
        // Buffer first.
        frame = std::move(frames_[takeIndex_++]);
        if (--held_ == 0 && drainWaiting_)
            drained_.notify_all();
    }
    // The slot is freed only after the frame has left the ring; any earlier and the producer could
    // write over it.
    freeSlots_.Release();
    return frame;
}

Frame FrameQueue::Take()
{
    if (!filledSlots_.TryWait()) {
        emptyTakes_.fetch_add(1, std::memory_order_relaxed);
        filledSlots_.Wait();
    }
    return TakeClaimed();
}

void FrameQueue::WakeConsumer()
{
    filledSlots_.SetWakeThreshold(1);
    filledSlots_.Release();
}

void FrameQueue::WaitUntilAllSlotsClaimed()
{
    freeSlots_.WaitForZero();
}

void FrameQueue::WaitUntilDrained()
{
    // Counted under the lock rather than by the semaphore: the consumer has
    // claimed a frame before it takes it, and a consumer that is being
    // stopped may claim the last one and never take it.
    filledSlots_.SetWakeThreshold(1);
    std::unique_lock guard(lock_);
    drainWaiting_ = true;
    // The count is tested before sleeping, so a queue that is already empty returns at once.
    drained_.wait(guard, [this] { return held_ == 0; });
    drainWaiting_ = false;
}

uint8_t FrameQueue::PutIndex() const
{
    std::lock_guard guard(lock_);
    return putIndex_;
}

uint8_t FrameQueue::TakeIndex() const
{
    std::lock_guard guard(lock_);
    return takeIndex_;
}

// SPDX-License-Identifier: MIT
// The bounded queue both stages of the pipeline hand frames through: a ring
// of 256 frame buffers with 8-bit put and take indexes that wrap by
// themselves, guarded by one lock, and two semaphores that count its free
// and its filled slots. One producer and one consumer.
#pragma once

#include "platform/Semaphore.h"
#include "stream/FrameBuffer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>

class FrameQueue {
public:
    // `slots` free slots to begin with; `maximum` caps both semaphores,
    // which leaves room for the wake-ups that stop a thread.
    FrameQueue(int32_t slots, int32_t maximum);
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;
    // Frames still queued are freed with the queue.
    ~FrameQueue() = default;

    // Producer: blocks until a slot is free and claims it.
    void ClaimSlot();
    // Producer: claims a slot if one is free; never blocks.
    bool TryClaimSlot();
    // Producer: puts a frame into the slot it claimed and signals the consumer.
    void Put(Frame frame);
    // Producer: puts frames, in order, into slots it claimed and signals the
    // consumer once for all of them: a consumer woken by the first of them
    // would otherwise find the queue empty again while the others follow.
    void PutAll(std::span<Frame> frames);
    // Producer, after its last frame: claims every slot still free, so that
    // an owner waiting for a primed queue goes on; never blocks.
    void ClaimFreeSlots();
    // Producer: gives a claimed slot back unfilled.
    void ReturnSlot();
    // A thread stopping the producer: gives a slot back and wakes a producer
    // waiting in ClaimSlot, whatever its batch.
    void WakeProducer();
    // Owner, before the producer starts: a producer that found no free slot
    // sleeps until `slots` are free, then fills them in one go.
    void SetProducerBatch(int32_t slots);

    // Consumer: blocks until a frame waits and claims it.
    void WaitForFrame();
    // Consumer: takes the frame it claimed, oldest first, and frees its slot.
    Frame TakeClaimed();
    // Consumer: both of the above; counts the takes that found nothing waiting.
    Frame Take();
    // A thread stopping the consumer: wakes it from WaitForFrame without a
    // frame (Take then gives an empty Buffer), whatever its batch.
    void WakeConsumer();
    // Owner, before the consumer starts: a consumer that found no frame
    // sleeps until `frames` wait, then takes them in one go.
    void SetConsumerBatch(int32_t frames);

    // Owner: blocks until the producer has claimed every free slot (a primed
    // queue). Only while no consumer runs.
    void WaitUntilAllSlotsClaimed();
    // Owner: blocks until the consumer has taken every frame put, waking it
    // for what is left of a batch. Only once the producer has ended.
    void WaitUntilDrained();

    // Any thread; for statistics and tests. Counts may be stale at once.
    int32_t FreeSlots() const { return freeSlots_.Count(); }
    int32_t FilledSlots() const { return filledSlots_.Count(); }
    uint64_t EmptyTakes() const { return emptyTakes_.load(std::memory_order_relaxed); }
    // Once producer and consumer have ended: where the next put and take go.
    uint8_t PutIndex() const;
    uint8_t TakeIndex() const;

private:
    platform::Semaphore freeSlots_;
    platform::Semaphore filledSlots_;
    // Guards the ring, its indexes, held_ and drainWaiting_.
    mutable std::mutex lock_;
    std::array<Frame, 256> frames_;
    uint8_t putIndex_ = 0;
    uint8_t takeIndex_ = 0;
    // Frames in the ring; the indexes alone cannot tell full from empty.
    int held_ = 0;
    bool drainWaiting_ = false;
    std::condition_variable drained_;
    std::atomic<uint64_t> emptyTakes_{0};
};

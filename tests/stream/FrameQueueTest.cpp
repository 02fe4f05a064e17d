// SPDX-License-Identifier: MIT
// The fill queue's batch hand-over: frames put together come out in order,
// and a consumer asleep for a batch wakes once they are all there.
#include "stream/FrameQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Builds batches of three frames and passes them through a queue, first on one thread, then to a
// sleeping consumer. Word counts serve as serial numbers here, so a frame out of order shows. In
// both tests a slot is claimed for each frame before PutAll.
std::array<Frame, 3> NumberedFrames(uint32_t first)
{
    std::array<Frame, 3> frames;
    for (uint32_t i = 0; i < frames.size(); ++i)
        frames[i] = Frame{AllocateFrameBuffer(), first + i, false};
    return frames;
}

TEST(FrameQueuePutAll, FramesComeOutInOrderAndFreeTheirSlots)
{
    FrameQueue queue(30, 32);
    for (uint32_t round = 0; round < 100; ++round) { // the ring wraps
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(queue.TryClaimSlot());
        std::array<Frame, 3> frames = NumberedFrames(round * 3);
        queue.PutAll(frames);
        EXPECT_EQ(queue.FilledSlots(), 3);
        for (uint32_t i = 0; i < 3; ++i) {
            const Frame frame = queue.Take();
            EXPECT_TRUE(frame.Buffer);
            EXPECT_EQ(frame.Words, round * 3 + i);
        }
        EXPECT_EQ(queue.FreeSlots(), 30);
    }
    EXPECT_EQ(queue.EmptyTakes(), 0u);
    // 100 rounds of 3 make 300 puts, and the 8-bit index has wrapped once: 300 - 256 = 44.
    EXPECT_EQ(queue.PutIndex(), uint8_t(300));
}

TEST(FrameQueuePutAll, WakesAConsumerAsleepForABatch)
{
    FrameQueue queue(30, 32);
    queue.SetConsumerBatch(3);
    std::atomic<bool> woke{false};
    std::thread consumer([&] {
        queue.WaitForFrame();
        woke = true;
    });
    // The pause gives a consumer that wakes too early time to show it; a slow thread start cannot
    // make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(woke);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue.TryClaimSlot());
    std::array<Frame, 3> frames = NumberedFrames(0);
    queue.PutAll(frames);
    consumer.join();
    EXPECT_TRUE(woke);
    // Nothing was taken, yet 2 is expected of 3: the consumer's wait has already used up one.
    EXPECT_EQ(queue.FilledSlots(), 2);
}

} // namespace

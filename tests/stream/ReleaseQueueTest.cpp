// SPDX-License-Identifier: MIT
#include "FrameHooks.h"
#include "PipelineDriver.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class ReleaseQueue : public OnRecordingBoard<> {};

// Runs with the read thread held back and ends the stream thread inside
// frame `frames`, so exactly that many go out and wait in the release queue.
void SendWithReadHeldBack(PipelineDriver& driver, uint32_t frames)
{
    FrameGate gate(frames);
    driver.StartHoldingReadBack();
    ASSERT_TRUE(gate.WaitUntilHeld());
    driver.Stream()->Terminate();
    gate.Open();
    driver.Session->EndStreamThread();
    ASSERT_EQ(RecordingBoardControl::FrameCount(), frames);
    EXPECT_EQ(driver.Read()->Queue().FilledSlots(), int32_t(frames));
    EXPECT_EQ(driver.Read()->Queue().FreeSlots(), int32_t(256 - frames));
}

// A read thread that falls behind by more than 32 frames loses nothing:
// every sent buffer waits in the release queue until it is freed.
TEST_F(ReleaseQueue, KeepsEveryBufferForALateReadThread)
{
    constexpr uint32_t Frames = 100;
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    ASSERT_NO_FATAL_FAILURE(SendWithReadHeldBack(driver, Frames));
    driver.Write()->StopAndWait();
    driver.Read()->Resume();
    driver.Read()->Drain();
    driver.Read()->StopAndWait();
    EXPECT_EQ(driver.Read()->Queue().FreeSlots(), 256);
    EXPECT_EQ(driver.Read()->Queue().TakeIndex(), uint8_t(Frames));
    ASSERT_TRUE(driver.Collect(Frames));
    EXPECT_EQ(driver.FramesReceived().size(), Frames);
}

// With all 256 slots taken the stream thread waits for room after its
// transfer instead of overwriting a slot, and goes on once there is room.
TEST_F(ReleaseQueue, StreamThreadWaitsForRoomWhenTheRingIsFull)
{
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    driver.StartHoldingReadBack();
    ASSERT_TRUE(PipelineDriver::WaitForFrames(257));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(RecordingBoardControl::FrameCount(), 257u);
    EXPECT_EQ(driver.Read()->Queue().FilledSlots(), 256);
    EXPECT_EQ(driver.Read()->Queue().FreeSlots(), 0);
    driver.Collect(0);
    EXPECT_EQ(driver.Received.size(), 256u);

    driver.Stream()->Terminate();
    driver.Read()->Resume();
    driver.Stop();
    EXPECT_EQ(RecordingBoardControl::FrameCount(), 257u);
    ASSERT_TRUE(driver.Collect(257));
    EXPECT_EQ(driver.Received.size(), 257u);
}

// Destroying the queue's owner frees what it still holds, whether the read
// thread never ran or the write thread left filled buffers behind; the leak
// checker of a sanitizer build proves it.
TEST_F(ReleaseQueue, OwnersFreeWhatIsLeftOnDestruction)
{
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    ASSERT_NO_FATAL_FAILURE(SendWithReadHeldBack(driver, 40));
    ASSERT_TRUE(driver.WaitForFullFillQueue());
    driver.Session->Abandon();
}

} // namespace

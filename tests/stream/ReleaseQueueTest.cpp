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

// With all 256 slots taken the stream thread does not wait for room: it
// frees each further sent buffer itself and keeps the board fed.
TEST_F(ReleaseQueue, StreamThreadNeverWaitsForRoomWhenTheRingIsFull)
{
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    driver.StartHoldingReadBack();
    ASSERT_TRUE(PipelineDriver::WaitForFrames(400))
        << "the feed stalled at " << RecordingBoardControl::FrameCount();
    EXPECT_EQ(driver.Read()->Queue().FilledSlots(), 256);
    EXPECT_EQ(driver.Read()->Queue().FreeSlots(), 0);

    driver.Stream()->Terminate();
    driver.Read()->Resume();
    driver.Stop();
    const uint32_t sent = RecordingBoardControl::FrameCount();
    EXPECT_GE(sent, 400u);
    ASSERT_TRUE(driver.Collect(sent));
    EXPECT_EQ(driver.FramesReceived().size(), sent) << "every frame reported";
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

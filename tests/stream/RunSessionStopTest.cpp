// SPDX-License-Identifier: MIT
// The stop sequence with the owner's own wait for the stream thread: the
// frame in transfer comes back before any other driver call, and a wait that
// gives up leaves the board untouched.
#include "FrameHooks.h"
#include "PipelineDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HeldFrame = 5;

// A run whose stream thread is held inside frame 5, and the steps of its stop.
class RunSessionStop : public OnRecordingBoard<> {
protected:
    void SetUp() override
    {
        OnRecordingBoard::SetUp();
        gate = std::make_unique<FrameGate>(HeldFrame);
        driver.Start(false);
        ASSERT_TRUE(gate->WaitUntilHeld());
    }
    // The session ends before the gate's hook goes.
    void TearDown() override
    {
        gate->Open();
        driver.Session.reset();
    }
    bool Stop(const StreamEndWait& waitForStream)
    {
        return driver.Session->Stop([this](StopStep step) { steps.push_back(step); },
                                    waitForStream);
    }

    const std::vector<uint16_t> pattern = NumberedPattern(5);
    PipelineDriver driver{pattern};
    std::unique_ptr<FrameGate> gate;
    std::vector<StopStep> steps;
};

std::vector<std::string> CallsAfterTheFrames()
{
    const std::vector<std::string> calls = RecordingBoardControl::Calls();
    auto frames = calls.begin();
    while (frames != calls.end() && frames->rfind("DIO_StreamFrame", 0) != 0)
        ++frames;
    EXPECT_NE(frames, calls.end());
    return frames == calls.end() ? calls : std::vector<std::string>(frames + 1, calls.end());
}

TEST_F(RunSessionStop, WaitsThroughTheOwnersWaitBeforeAnyDriverCall)
{
    const bool stopped = Stop([&] {
        // Asked to end, still in its transfer.
        EXPECT_TRUE(driver.Stream()->Terminated());
        EXPECT_FALSE(driver.Session->StreamEnded());
        EXPECT_FALSE(driver.Session->WaitForStreamEnd(20ms));
        EXPECT_EQ(CallsAfterTheFrames(), std::vector<std::string>());
        gate->Open();
        return driver.Session->WaitForStreamEnd(10s);
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(steps, (std::vector<StopStep>{StopStep::StreamThread, StopStep::WriteThread,
                                            StopStep::ReadThread}));
    EXPECT_EQ(RecordingBoardControl::FrameCount(), HeldFrame);
    EXPECT_EQ(CallsAfterTheFrames(),
              (std::vector<std::string>{"DIO_StreamSetClocks(0, 0, 0)", "DIO_StreamClose(0)"}));
    EXPECT_EQ(driver.Write(), nullptr);
    EXPECT_EQ(driver.Read(), nullptr);
}

TEST_F(RunSessionStop, AWaitThatGivesUpLeavesTheBoardUntouched)
{
    EXPECT_FALSE(Stop([] { return false; }));
    EXPECT_EQ(steps, std::vector<StopStep>{StopStep::StreamThread});
    EXPECT_EQ(CallsAfterTheFrames(), std::vector<std::string>());
    EXPECT_NE(driver.Stream(), nullptr);
    EXPECT_NE(driver.Write(), nullptr);
    EXPECT_NE(driver.Read(), nullptr);

    // Once the frame is back, ending the session still calls nothing.
    gate->Open();
    EXPECT_TRUE(driver.Session->WaitForStreamEnd(10s));
    driver.Session.reset();
    EXPECT_EQ(RecordingBoardControl::FrameCount(), HeldFrame);
    EXPECT_EQ(CallsAfterTheFrames(), std::vector<std::string>());
}

} // namespace

// SPDX-License-Identifier: MIT
#include "FrameHooks.h"
#include "PipelineDriver.h"
#include "platform/Ticks.h"
#include "stream/FrameConstants.h"
#include "stream/StreamLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Answer {
    uint32_t frame; // 0: every frame not named otherwise
    uint32_t result;
    uint32_t bytes;
};

struct LimitCase {
    const char* name;
    std::vector<Answer> answers;
    uint32_t frames;                     // frames until the limit is passed
    std::vector<uint32_t> firstStatuses; // statuses of the first frames
    uint32_t otherStatus;                // status of every later frame
    StreamLimit limit{.StopAtLimit = true};
    uint32_t slowFrame = 0; // this frame takes 100 ms

    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class LimitRun : public OnRecordingBoard<testing::TestWithParam<LimitCase>> {};

// The stream thread ends by itself once the run reaches its limit (by
// default the window's: the word total passes TransferLimit):
// every frame's report, then one run end.
TEST_P(LimitRun, EndsAfterTheLimitWithOneCompletionNotice)
{
    const LimitCase& c = GetParam();
    for (const Answer& answer : c.answers)
        RecordingBoardControl::SetFrameAnswer(answer.frame, answer.result, answer.bytes);
    RecordingBoardControl::ScopedFrameHook slow([&c](uint32_t frame, const uint16_t*, uint32_t) {
        if (frame == c.slowFrame)
            std::this_thread::sleep_for(100ms);
    });
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    driver.Start(c.limit);
    ASSERT_TRUE(driver.Collect(c.frames + 1));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!driver.Stream()->Finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(driver.Stream()->Finished());
    driver.Stop();
    driver.Collect(0);

    EXPECT_EQ(RecordingBoardControl::FrameCount(), c.frames);
    ASSERT_EQ(driver.Received.size(), c.frames + 1);
    for (uint32_t i = 0; i < c.frames; ++i) {
        const uint32_t want = i < c.firstStatuses.size() ? c.firstStatuses[i] : c.otherStatus;
        ASSERT_TRUE(std::holds_alternative<FrameReport>(driver.Received[i])) << "frame " << i + 1;
        EXPECT_EQ(driver.FrameAt(i).Status, want) << "frame " << i + 1;
    }
    EXPECT_TRUE(std::holds_alternative<StreamEnd>(driver.Received.back()));
    EXPECT_EQ(driver.EndsReceived(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LimitRun,
    testing::Values(
        // 34 frames make 1,044,480 words, 35 make 1,075,200.
        LimitCase{"FullFrames", {}, 35, {}, 0},
        // 20,000 words a frame: 52 make 1,040,000, 53 make 1,060,000.
        LimitCase{"ShortFrames", {{0, 0, 40000}}, 53, {}, 4220000},
        // The words of a failed transfer count too.
        LimitCase{"FailedFrames", {{0, 7, 61440}}, 35, {}, 7},
        LimitCase{"FailureWithoutWords", {{1, 9, 0}}, 36, {9}, 0},
        // The total is 32-bit signed: 1 + 0x7FFFFFFF wraps negative and so
        // does not pass the limit; two more such frames bring it back up.
        LimitCase{"TotalWrapsSigned",
                  {{1, 0, 2}, {2, 0, 0xFFFFFFFF}, {3, 0, 0xFFFFFFFF}, {4, 0, 0xFFFFFFFF}},
                  4,
                  {4200001, 4200000u + 0x7FFFFFFFu, 4200000u + 0x7FFFFFFFu, 4200000u + 0x7FFFFFFFu},
                  0},
        // The other limits: exactly N frames; at least N words, summed in 64
        // bits; the first frame that ends past the time.
        LimitCase{"ThreeFrames", {}, 3, {}, 0, {.Frames = 3}},
        LimitCase{"OneFrame", {}, 1, {}, 0, {.Frames = 1}},
        LimitCase{"OneMegaWords", {}, 35, {}, 0, {.Words = 1048576}},
        LimitCase{"WordsEndingOnAFrame", {}, 2, {}, 0, {.Words = 61440}},
        LimitCase{"WordsOfShortFrames", {{0, 0, 40000}}, 53, {}, 4220000, {.Words = 1048576}},
        LimitCase{"WordsDoNotWrap",
                  {{0, 0, 0xFFFFFFFF}},
                  3,
                  {},
                  4200000u + 0x7FFFFFFFu,
                  {.Words = 0x100000000}},
        LimitCase{"TimePassedDuringTheSlowFrame", {}, 2, {}, 0, {.MaxTicks = 500'000}, 2}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

class StreamThread : public OnRecordingBoard<> {};

// Without the limit only Stop ends a run, and every frame sent is reported,
// the one in progress at Stop included.
TEST_F(StreamThread, RunsOnWithoutTheLimit)
{
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    driver.Start(false);
    ASSERT_TRUE(PipelineDriver::WaitForFrames(40));
    EXPECT_FALSE(driver.Stream()->Finished());
    driver.Stop();
    const uint32_t frames = RecordingBoardControl::FrameCount();
    ASSERT_TRUE(driver.Collect(frames));
    EXPECT_EQ(driver.Received.size(), frames);
    EXPECT_EQ(driver.FramesReceived().size(), frames);
}

TEST_F(StreamThread, ReportsEachFramesStatusInOrder)
{
    RecordingBoardControl::SetFrameAnswer(2, 0, 40000);
    RecordingBoardControl::SetFrameAnswer(3, 5, 61440);
    RecordingBoardControl::SetFrameAnswer(4, 6, 0);
    RecordingBoardControl::SetFrameAnswer(5, 0, 61442);
    const std::vector<uint32_t> statuses{0, 4220000, 5, 6, 4230721, 0};
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    driver.Start(false);
    ASSERT_TRUE(driver.Collect(statuses.size()));
    driver.Stop();
    for (size_t i = 0; i < statuses.size(); ++i)
        EXPECT_EQ(driver.FrameAt(i).Status, statuses[i]) << "frame " << i + 1;
}

TEST_F(StreamThread, SendsToTheSelectedBoard)
{
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern, 5);
    ASSERT_TRUE(driver.RunFor(3));
    // Every call of the run, the frames' included, goes to the selected board.
    const std::vector<std::string> expected{
        "DIO_StreamOpen(5, 0)",
        "DIO_ConfigureEx(5, 04, FFFFFFFF, 01)",
        "DIO_StreamSetClocks(5, 0, 0)",
        "DIO_StreamFrame(5, 30720) x" + std::to_string(RecordingBoardControl::FrameCount()),
        "DIO_StreamSetClocks(5, 0, 0)",
        "DIO_StreamClose(5)"};
    EXPECT_EQ(RecordingBoardControl::Calls(), expected);
}

// Told to stop while it waits for a filled buffer, the stream thread still
// takes one more, sends it and reports it. The first interval runs from the
// thread's start, so it covers the wait.
TEST_F(StreamThread, StoppedWhileWaitingSendsOneMoreFrame)
{
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    driver.Create(false);
    driver.Read()->Resume();
    const platform::Ticks before = platform::TicksNow();
    driver.Stream()->Resume();
    driver.Stream()->Terminate();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(RecordingBoardControl::FrameCount(), 0u);
    EXPECT_FALSE(driver.Stream()->Finished());

    driver.Write()->Resume();
    driver.Stream()->WaitFor();
    const int64_t elapsed = (platform::TicksNow() - before).count();
    driver.Stop();

    EXPECT_EQ(RecordingBoardControl::FrameCount(), 1u);
    ASSERT_TRUE(driver.Collect(1));
    ASSERT_EQ(driver.Received.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<FrameReport>(driver.Received[0]));
    EXPECT_EQ(driver.FrameAt(0).Status, 0u);
    EXPECT_GE(driver.FrameAt(0).Interval, 40 * platform::TicksPerSecond / 1000);
    EXPECT_LE(driver.FrameAt(0).Interval, elapsed);
}

// Each interval reaches from the end of one transfer to the end of the
// next, so a slow transfer shows in its own frame's interval.
TEST_F(StreamThread, IntervalCoversTheTransfer)
{
    RecordingBoardControl::ScopedFrameHook slowThird([](uint32_t frame, const uint16_t*, uint32_t) {
        if (frame == 3)
            std::this_thread::sleep_for(100ms);
    });
    const auto pattern = NumberedPattern(5);
    PipelineDriver driver(pattern);
    driver.Start(false);
    ASSERT_TRUE(driver.Collect(4));
    driver.Stop();
    EXPECT_GE(driver.FrameAt(2).Interval, 100 * platform::TicksPerSecond / 1000);
    EXPECT_LT(driver.FrameAt(3).Interval, driver.FrameAt(2).Interval);
}

} // namespace

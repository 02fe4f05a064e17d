// SPDX-License-Identifier: MIT
// Runs through the run object against the recording test board: the states
// a front end sees through a run, a limited run that ends by itself with
// every frame and period handed over, and a stop given up while the board
// holds the frame in transfer (Stuck, no driver call after it).
#include "report/runreport/RunLog.h"
#include "runcontrol/RunController.h"
#include "stream/FrameConstants.h"
#include "runcontrol/StopPolicy.h"
#include "tests/recording_board/RecordingBoardControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace control = RecordingBoardControl;
using Calls = std::vector<std::string>;

const RunTable ThreeWordPattern(std::vector<uint16_t>{1, 2, 3});

RunSetup BoardZero()
{
    RunSetup setup;
    setup.Board = BoardInfo{0, 0x1234, "Recording board"};
    setup.Input = std::make_shared<TableInput>(ThreeWordPattern);
    setup.PatternFile = "DDS.txt";
    setup.ClockKhz = 40000;
    return setup;
}

// Everything the controller told, in order, as text.
struct Told {
    std::vector<std::string> Events;
    std::vector<uint64_t> FrameNumbers;
    uint64_t FramesInPeriods = 0;
    uint64_t Periods = 0;

    RunCallbacks Callbacks()
    {
        RunCallbacks callbacks;
        callbacks.StateChanged = [this](RunState state) {
            const char* names[] = {"Idle", "Running", "Stopping", "Stuck"};
            Events.push_back(names[int(state)]);
        };
        callbacks.BeforeStopStep = [this](StopStep step) {
            const char* names[] = {"stream thread", "write thread", "read thread"};
            Events.push_back(names[int(step)]);
        };
        callbacks.WaitingForFrame = [this] { Events.push_back("waiting line"); };
        callbacks.FrameRecorded = [this](uint64_t frame, const FrameReport&) {
            FrameNumbers.push_back(frame);
        };
        callbacks.PeriodEnded = [this](const PeriodFigures& period) {
            FramesInPeriods += period.Frames;
            ++Periods;
        };
        return callbacks;
    }
};

bool WaitForFrames(uint32_t frames)
{
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (control::FrameCount() < frames) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Starts `run` on board 0 for `frames` frames, in the window's words when
// asked.
void StartLimited(RunController& run, uint64_t frames, bool window = false)
{
    RunSetup setup = BoardZero();
    setup.Limit.Frames = frames;
    ASSERT_FALSE(run.Prepare(setup, window ? Wording::Window : Wording::Command).has_value());
    run.Start();
}

// Records the reports of a limited run until its end comes, for at most 5 s;
// true once it came.
bool RecordReportsUntilTheEnd(RunController& run)
{
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        run.WaitForReports(100);
        if (run.RecordWaitingReports())
            return true;
    }
    return false;
}

class RunControllerTest : public testing::Test {
protected:
    void SetUp() override { control::Reset(); }
};

TEST_F(RunControllerTest, StatesThroughAStartAndAStop)
{
    Told told;
    RunController run(HighWaterOrPeriod, told.Callbacks());
    EXPECT_EQ(run.State(), RunState::Idle);
    ASSERT_FALSE(run.Prepare(BoardZero(), Wording::Command).has_value());
    EXPECT_TRUE(told.Events.empty());
    EXPECT_TRUE(run.Start());
    EXPECT_EQ(run.State(), RunState::Running);
    ASSERT_NE(run.Session(), nullptr);
    ASSERT_TRUE(WaitForFrames(10));
    EXPECT_TRUE(run.Stop());
    EXPECT_EQ(run.State(), RunState::Idle);
    EXPECT_EQ(run.Session(), nullptr);
    EXPECT_EQ(told.Events, (std::vector<std::string>{"Running", "Stopping", "stream thread",
                                                     "write thread", "read thread", "Idle"}));
    const Calls calls = control::Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], "DIO_StreamOpen(0, 0)");
    EXPECT_EQ(calls[2], "DIO_StreamSetClocks(0, 40000000, 40000000)");
    EXPECT_EQ(calls[4], "DIO_StreamSetClocks(0, 0, 0)");
    EXPECT_EQ(calls[5], "DIO_StreamClose(0)");
    // Every frame sent is recorded once its report is taken.
    run.Finish();
    EXPECT_EQ(run.Statistics().Frames(), uint64_t(control::FrameCount()));
    EXPECT_EQ(told.FramesInPeriods, run.Statistics().Frames());
    // The lock went with the stop.
    EXPECT_NO_THROW(BoardLock::Take(0));
}

TEST_F(RunControllerTest, LimitedRunEndsByItself)
{
    Told told;
    RunController run(HighWaterOrPeriod, told.Callbacks());
    StartLimited(run, 5);
    ASSERT_TRUE(RecordReportsUntilTheEnd(run));
    // The stream thread ended the run: the stop finds it over.
    EXPECT_EQ(run.State(), RunState::Running);
    EXPECT_TRUE(run.Stop());
    run.Finish();
    EXPECT_EQ(control::FrameCount(), 5u);
    EXPECT_EQ(run.Statistics().Frames(), 5u);
    EXPECT_EQ(told.FrameNumbers, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(told.FramesInPeriods, 5u);
    EXPECT_GE(told.Periods, 1u);
    EXPECT_EQ(told.Events.back(), "Idle");
    EXPECT_NE(run.JsonSummaryText().find("\"frames\":5,"), std::string::npos)
        << run.JsonSummaryText();
}

// As a script's binding runs it: turns of Serve until the run is over.
TEST_F(RunControllerTest, LimitedRunServedToItsEnd)
{
    Told told;
    RunController run(HighWaterOrPeriod, told.Callbacks());
    StartLimited(run, 7);
    int turns = 0;
    while (run.Serve(100) == RunState::Running && turns < 50)
        ++turns;
    EXPECT_LT(turns, 50);
    EXPECT_EQ(run.State(), RunState::Idle);
    EXPECT_EQ(run.Session(), nullptr);
    EXPECT_EQ(control::FrameCount(), 7u);
    EXPECT_EQ(run.Statistics().Frames(), 7u);
    // Finished: the last, cut period was handed over too.
    EXPECT_EQ(told.FramesInPeriods, 7u);
    EXPECT_EQ(told.Events, (std::vector<std::string>{"Running", "Stopping", "stream thread",
                                                     "write thread", "read thread", "Idle"}));
    EXPECT_EQ(control::Calls().back(), "DIO_StreamClose(0)");
    // A turn after the end changes nothing.
    EXPECT_EQ(run.Serve(0), RunState::Idle);
    EXPECT_EQ(told.FramesInPeriods, 7u);
}

// A run of the caller's words sends them in a circle from their own memory,
// and its summary is a pattern's (no count of empty takes, as for a played
// input).
TEST_F(RunControllerTest, CallersWordsGoOutInACircle)
{
    std::vector<uint16_t> words(FrameWords + 7);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint16_t(i * 13 + 1);
    std::vector<std::vector<uint16_t>> sent;
    control::ScopedFrameHook hook([&](uint32_t, const uint16_t* frame, uint32_t count) {
        sent.emplace_back(frame, frame + count);
    });
    RunController run(HighWaterOrPeriod);
    RunSetup setup = BoardZero();
    setup.Input = std::make_shared<WordsInput>(words);
    setup.Limit.Frames = 3;
    ASSERT_FALSE(run.Prepare(setup, Wording::Command).has_value());
    EXPECT_EQ(run.Header().PatternWords, words.size());
    run.Start();
    ASSERT_TRUE(RecordReportsUntilTheEnd(run));
    EXPECT_TRUE(run.Stop());
    run.Finish();
    ASSERT_EQ(sent.size(), 3u);
    for (size_t frame = 0; frame < sent.size(); ++frame) {
        ASSERT_EQ(sent[frame].size(), FrameWords);
        for (size_t i = 0; i < FrameWords; ++i)
            ASSERT_EQ(sent[frame][i], words[(frame * FrameWords + i) % words.size()])
                << "frame " << frame << " word " << i;
    }
    EXPECT_FALSE(run.SummaryEmptyTakes().has_value());
    EXPECT_EQ(run.JsonSummaryText().find("fill_queue_empty"), std::string::npos)
        << run.JsonSummaryText();
}

// The window's recorder, its run log, is fed the run with its header.
TEST_F(RunControllerTest, KeptLogHoldsTheRunAndItsHeader)
{
    RunLog log;
    RunController run(DisplayFrameBatches, {}, &log);
    EXPECT_FALSE(log.Started());
    StartLimited(run, 3, true);
    ASSERT_TRUE(RecordReportsUntilTheEnd(run));
    EXPECT_TRUE(run.Stop());
    ASSERT_TRUE(log.Started());
    EXPECT_EQ(log.Statistics().Frames(), 3u);
    EXPECT_EQ(&run.Statistics(), &log.Statistics());
    EXPECT_EQ(log.Header().BoardText, "0: Recording board[1234]");
    EXPECT_EQ(log.Header().ClockKhz, 40000u);
    EXPECT_EQ(log.Header().PatternWords, 3u);
}

// A callback that runs an event loop and so asks for the reports again
// (the window's error box) changes nothing: every report is recorded once,
// in order.
TEST_F(RunControllerTest, RecordingCalledAgainFromACallbackKeepsTheOrder)
{
    std::vector<uint64_t> frames;
    RunController* self = nullptr;
    RunCallbacks callbacks;
    callbacks.FrameRecorded = [&](uint64_t frame, const FrameReport&) {
        frames.push_back(frame);
        EXPECT_FALSE(self->RecordWaitingReports());
    };
    RunController run(HighWaterOrPeriod, callbacks);
    self = &run;
    StartLimited(run, 12);
    ASSERT_TRUE(RecordReportsUntilTheEnd(run));
    EXPECT_TRUE(run.Stop());
    run.Finish();
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// Holds frame Number in the board until Release.
class HeldFrame {
public:
    static constexpr uint32_t Number = 5;
    HeldFrame()
        : hook_([this](uint32_t frame, const uint16_t*, uint32_t) {
              if (frame != Number)
                  return;
              while (!released_)
                  std::this_thread::sleep_for(1ms);
          })
    {
    }
    ~HeldFrame() { Release(); }
    void Release() { released_ = true; }

private:
    std::atomic<bool> released_{false};
    control::ScopedFrameHook hook_;
};

// A run on board 0 whose frame HeldFrame::Number the board holds.
class HeldFrameStop : public RunControllerTest {
protected:
    void SetUp() override
    {
        RunControllerTest::SetUp();
        held.emplace();
        ASSERT_FALSE(run.Prepare(BoardZero(), Wording::Command).has_value());
        run.Start();
        ASSERT_TRUE(WaitForFrames(HeldFrame::Number));
    }

    Told told;
    RunController run{HighWaterOrPeriod, told.Callbacks()};
    // Ends first: the frame goes before the run does.
    std::optional<HeldFrame> held;
};

TEST_F(HeldFrameStop, GivenUpIsStuck)
{
    const Calls before = control::Calls();

    StopPolicy policy;
    policy.Turn = 5ms;
    std::vector<std::chrono::milliseconds> asked;
    policy.GiveUp = [&](std::chrono::milliseconds waited) {
        asked.push_back(waited);
        return waited >= WaitingLineAfter + 100ms;
    };
    policy.Grace = 50ms;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run.Stop(policy));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.State(), RunState::Stuck);
    EXPECT_NE(run.Session(), nullptr);
    // Past the waiting line (said once, after 2 s), the give-up and its
    // grace; no driver call since the frame was held.
    EXPECT_GE(took, WaitingLineAfter + 150ms);
    EXPECT_EQ(told.Events, (std::vector<std::string>{"Running", "Stopping", "stream thread",
                                                     "waiting line", "Stuck"}));
    EXPECT_GT(asked.size(), 10u);
    EXPECT_EQ(control::Calls(), before);

    // Once the frame comes back, the workers can end without a driver call.
    held->Release();
    EXPECT_TRUE(run.AbandonWithin(2000ms));
    EXPECT_EQ(run.State(), RunState::Idle);
    EXPECT_EQ(run.Session(), nullptr);
    const Calls after = control::Calls();
    EXPECT_EQ(std::count(after.begin(), after.end(), "DIO_StreamClose(0)"), 0);
}

TEST_F(HeldFrameStop, FrameThatComesBackEndsTheStop)
{
    StopPolicy policy;
    int pauses = 0;
    // The front end's turns: the frame comes back during one of them.
    policy.Pause = [&](std::chrono::milliseconds turn) {
        EXPECT_LE(turn, policy.Turn);
        if (++pauses == 5)
            held->Release();
        std::this_thread::sleep_for(turn);
    };
    policy.GiveUp = [](std::chrono::milliseconds) { return false; };
    EXPECT_TRUE(run.Stop(policy));
    EXPECT_GE(pauses, 5);
    EXPECT_EQ(run.State(), RunState::Idle);
    EXPECT_EQ(told.Events, (std::vector<std::string>{"Running", "Stopping", "stream thread",
                                                     "write thread", "read thread", "Idle"}));
    EXPECT_EQ(control::Calls().back(), "DIO_StreamClose(0)");
}

} // namespace

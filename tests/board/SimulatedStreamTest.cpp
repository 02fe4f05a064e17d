// SPDX-License-Identifier: MIT
// The simulated board's stream: pacing by the clock and the FIFO, underruns,
// the external clock's free path and the injected faults.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "board/simulated/VelmarSimulation.h"
#include "tests/board/BoardStream.h"
#include "tests/board/CaseLabel.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// A frame taken whole, with status OK and the full byte count. Sends are compared with it, so a
// status or a count that differs fails the check.
const Result Full{VELMAR_SIM_STATUS_OK, FrameBytes};

double MillisecondsSince(Clock::time_point start)
{
    return Milliseconds(Clock::now() - start).count();
}

// At a clock of C Hz a FIFO of F words takes the first F / 30720 frames at
// once; after that frame n returns no earlier than (n * 30720 - F) / C seconds
// after the first went in, and frames follow each other every 30720 / C
// seconds. The fast clock gets a deeper FIFO so that a busy test machine
// rarely makes the test late.
struct PacingCase {
    // The name of the case, from which CaseLabel makes the test's name.
    const char* label;
    double clockHz;
    uint32_t fifoWords;
    // F / 30720 rounded down: 65536 / 30720 gives 2 and 262144 / 30720 gives 8.
    int immediateFrames;
    int frames;
    // The formula above for the last frame, in milliseconds. At 1 MHz with 8 frames it is (8 *
    // 30720 - 65536) / 1e6 s = 180.224 ms.
    double earliestLastMs;
    // 30720 / C in milliseconds, the steady spacing once the FIFO is full.
    double frameMs;
};

class Pacing : public testing::TestWithParam<PacingCase> {};

// Sends frames back to back and checks three things from their return times: the first ones don't
// wait, the last one is neither early nor far too late, and the spacing in between matches the
// clock.
TEST_P(Pacing, FramesLeaveAtTheClockRate)
{
    const PacingCase c = GetParam();
    ScopedEnvironment environment;
    // Set before the stream is constructed. The environment is also declared first, so it outlives
    // the stream.
    environment.Set("VELMAR_SIM_FIFO_WORDS", std::to_string(c.fifoWords));
    Stream stream(c.clockHz);
    std::vector<double> returned;
    int underruns = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < c.frames; ++i) {
        const Result result = stream.Send();
        returned.push_back(MillisecondsSince(start));
        // A host held up by a busy machine may be late now and then; that
        // is reported, and the frame still goes out whole.
        underruns += result.status == VELMAR_SIM_STATUS_UNDERRUN;
        // A late frame is excused here and counted instead; another status ends the test at once,
        // which keeps the indexing of the return times below valid.
        if (result.status != VELMAR_SIM_STATUS_UNDERRUN) {
            ASSERT_EQ(result, Full) << "frame " << i + 1;
        }
        ASSERT_EQ(result.bytes, FrameBytes) << "frame " << i + 1;
    }
    // Integer division: the cases allow 2 late frames of 8, 10 of 40 and 25 of 100.
    EXPECT_LE(underruns, c.frames / 4);
    EXPECT_LT(returned[c.immediateFrames - 1], 20.0) << "these fit into the empty FIFO";
    EXPECT_GE(returned.back(), c.earliestLastMs);
    // The lower bound is exact because the clock cannot run ahead; the upper one leaves 150 ms for
    // a slow machine.
    EXPECT_LT(returned.back(), c.earliestLastMs + 150.0);
    // Counts the intervals from the first frame that had to wait to the last one: 8 - 2 - 1 = 5 in
    // the first case. A case needs at least two waiting frames, or this is a division by zero. The
    // first wait itself is left out because it is shorter, 26.624 ms rather than 30.72 ms there,
    // as the FIFO still had some room.
    const int paced = c.frames - c.immediateFrames - 1;
    const double steadyMs = (returned.back() - returned[c.immediateFrames]) / paced;
    EXPECT_GT(steadyMs, c.frameMs * 0.8);
    EXPECT_LT(steadyMs, c.frameMs * 1.3);
}

INSTANTIATE_TEST_SUITE_P(SimulatedStream, Pacing,
                         testing::Values(PacingCase{"1000kHz", 1e6, 65536, 2, 8, 180.224, 30.72},
                                         PacingCase{"10000kHz", 1e7, 65536, 2, 40, 116.3264, 3.072},
                                         PacingCase{"40000kHz", 4e7, 262144, 8, 100, 70.2464,
                                                    0.768}),
                         CaseLabel());

// An underrun is a matter of status alone: the late frame's byte count stays full, and the stream
// recovers without being reopened.
TEST(SimulatedStream, LateFrameReportsAnUnderrunButGoesOut)
{
    ScopedEnvironment environment;
    environment.Set("VELMAR_SIM_FIFO_WORDS", "30720"); // one frame: 30.72 ms at 1 MHz
    Stream stream(1e6);
    EXPECT_EQ(stream.Send(), Full) << "the first frame starts the output";
    // The single frame in the FIFO lasts 30.72 ms, so the output has been dry for about 29 ms when
    // the next frame comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(stream.Send(), (Result{VELMAR_SIM_STATUS_UNDERRUN, FrameBytes}));
    EXPECT_EQ(stream.Send(), Full) << "sent in time, the next frame is fine";
}

TEST(SimulatedStream, NewClockRestartsTheOutput)
{
    ScopedEnvironment environment;
    environment.Set("VELMAR_SIM_FIFO_WORDS", "30720");
    Stream stream(1e6);
    EXPECT_EQ(stream.Send(), Full);
    // The same rate as before, so it is the call itself, not a different value, that must restart
    // the output. Without a restart the frame after the sleep would be an underrun, as in the test
    // above.
    stream.SetClock(1e6);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(stream.Send(), Full) << "the first frame after a clock change is never late";
}

// A clock of 0 selects the external clock, which the simulation does not pace.
TEST(SimulatedStream, ExternalClockTakesFramesAtOnce)
{
    Stream stream(0);
    EXPECT_EQ(stream.Send(), Full);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(stream.Send(), Full) << "without a clock nothing drains, so nothing is late";
    const Clock::time_point start = Clock::now();
    // 100000 frames within a second leave 10 microseconds for a frame. Paced even at 40 MHz, they
    // would take about 77 seconds.
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(stream.Send(), Full);
    }
    EXPECT_LT(MillisecondsSince(start), 1000.0);
}

// Injected faults, by environment variable, on frames 1 to 6 of a stream.
struct FaultCase {
    const char* label;
    ScopedEnvironment::Variables variables;
    // One result for each frame sent, so the length also sets how many frames the test sends.
    std::vector<Result> results;
};

// Lets GoogleTest print a failing case by its label instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const FaultCase& c)
{
    return out << c.label;
}

class Faults : public testing::TestWithParam<FaultCase> {};

// The variables are set before the stream opens, since it reads its faults then. The external
// clock keeps pacing and underruns out of the results.
TEST_P(Faults, HitTheChosenFrames)
{
    const FaultCase& c = GetParam();
    ScopedEnvironment environment(c.variables);
    Stream stream(0);
    for (size_t i = 0; i < c.results.size(); ++i) {
        EXPECT_EQ(stream.Send(), c.results[i]) << "frame " << i + 1;
    }
}

// A failed frame takes no bytes and returns the chosen status, read as hexadecimal (0x2A is 42) or
// decimal, with Injected as the default. A short frame keeps status 0, so just its byte count
// shows it. In FailingBeatsShort, frames 2, 4 and 6 are due to be short, but frame 2 is also due
// to fail and returns no bytes. FrameAndEveryTogether adds up both choices: frame 1 from one
// variable and frame 5 from the other.
INSTANTIATE_TEST_SUITE_P(
    SimulatedStream, Faults,
    testing::Values(FaultCase{"None", {}, {Full, Full, Full, Full, Full, Full}},
                    FaultCase{"FailFrame",
                              {{"VELMAR_SIM_FAIL_FRAME", "3"}},
                              {Full, Full, {Injected, 0}, Full, Full, Full}},
                    FaultCase{"FailFrameWithStatus",
                              {{"VELMAR_SIM_FAIL_FRAME", "2"}, {"VELMAR_SIM_FAIL_STATUS", "0x2A"}},
                              {Full, {42, 0}, Full, Full, Full, Full}},
                    FaultCase{"FailEvery",
                              {{"VELMAR_SIM_FAIL_EVERY", "2"}, {"VELMAR_SIM_FAIL_STATUS", "77"}},
                              {Full, {77, 0}, Full, {77, 0}, Full, {77, 0}}},
                    FaultCase{
                        "ShortFrame",
                        {{"VELMAR_SIM_SHORT_FRAME", "4"}, {"VELMAR_SIM_SHORT_BYTES", "40000"}},
                        {Full, Full, Full, {0, 40000}, Full, Full}},
                    FaultCase{"ShortEveryHalfByDefault",
                              {{"VELMAR_SIM_SHORT_EVERY", "3"}},
                              {Full, Full, {0, 30720}, Full, Full, {0, 30720}}},
                    FaultCase{"FailingBeatsShort",
                              {{"VELMAR_SIM_FAIL_FRAME", "2"}, {"VELMAR_SIM_SHORT_EVERY", "2"}},
                              {Full, {Injected, 0}, Full, {0, 30720}, Full, {0, 30720}}},
                    FaultCase{"FrameAndEveryTogether",
                              {{"VELMAR_SIM_FAIL_FRAME", "1"}, {"VELMAR_SIM_FAIL_EVERY", "5"}},
                              {{Injected, 0}, Full, Full, Full, {Injected, 0}, Full}},
                    FaultCase{"InvalidValuesIgnored",
                              {{"VELMAR_SIM_FAIL_FRAME", "2x"},
                               {"VELMAR_SIM_FAIL_EVERY", "-2"},
                               {"VELMAR_SIM_SHORT_FRAME", ""}},
                              {Full, Full, Full, Full, Full, Full}}),
    CaseLabel());

// If the count ran on across streams, the second run would send frames 4 to 6 and none of them
// would fail.
TEST(SimulatedStream, FaultsCountFramesFromTheStreamsOpening)
{
    ScopedEnvironment environment;
    environment.Set("VELMAR_SIM_FAIL_FRAME", "2");
    for (int run = 1; run <= 2; ++run) {
        Stream stream(0);
        EXPECT_EQ(stream.Send(), Full) << "run " << run;
        EXPECT_EQ(stream.Send(), (Result{Injected, 0})) << "run " << run;
        EXPECT_EQ(stream.Send(), Full) << "run " << run;
    }
}

TEST(SimulatedStream, FaultsAreReadWhenTheStreamOpens)
{
    ScopedEnvironment environment;
    Stream stream(0);
    // Set after the opening: a stream that looked at the variable on each send would fail this
    // very frame.
    environment.Set("VELMAR_SIM_FAIL_EVERY", "1");
    EXPECT_EQ(stream.Send(), Full);
}

// A stalled frame holds its caller for the chosen time, then succeeds.
struct StallCase {
    const char* label;
    ScopedEnvironment::Variables variables;
    // The length is also the number of frames sent.
    std::vector<bool> stalled; // frames 1, 2, ...
    double stallMs;
};

std::ostream& operator<<(std::ostream& out, const StallCase& c)
{
    return out << c.label;
}

class Stall : public testing::TestWithParam<StallCase> {};

// Times each send by itself. A stalled frame must take at least the chosen time, and a frame that
// is not stalled less than half of it, so the two cannot be confused.
TEST_P(Stall, HoldsTheChosenFrames)
{
    const StallCase& c = GetParam();
    ScopedEnvironment environment(c.variables);
    Stream stream(0);
    for (size_t i = 0; i < c.stalled.size(); ++i) {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(stream.Send(), Full) << "frame " << i + 1;
        const double took = MillisecondsSince(start);
        if (c.stalled[i]) {
            EXPECT_GE(took, c.stallMs) << "frame " << i + 1;
            EXPECT_LT(took, c.stallMs + 200) << "frame " << i + 1;
        } else {
            EXPECT_LT(took, c.stallMs / 2) << "frame " << i + 1;
        }
    }
}

// Without VELMAR_SIM_STALL_MS a stall lasts 1000 ms, which the last case relies on.
INSTANTIATE_TEST_SUITE_P(
    SimulatedStream, Stall,
    testing::Values(StallCase{"Frame",
                              {{"VELMAR_SIM_STALL_FRAME", "2"}, {"VELMAR_SIM_STALL_MS", "150"}},
                              {false, true, false},
                              150},
                    StallCase{"Every",
                              {{"VELMAR_SIM_STALL_EVERY", "2"}, {"VELMAR_SIM_STALL_MS", "80"}},
                              {false, true, false, true},
                              80},
                    StallCase{
                        "OneSecondByDefault", {{"VELMAR_SIM_STALL_FRAME", "1"}}, {true}, 1000}),
    CaseLabel());

// One thread is held in a stalled send on board 0 while this one opens, uses and closes a stream
// on board 1. A lock shared by both boards and held during the stall would show up as lost time
// here.
TEST(SimulatedStream, StalledFrameDoesNotBlockOtherBoards)
{
    ScopedEnvironment environment;
    environment.Set("VELMAR_SIM_BOARDS", "0:Stalled:1,1:Other:2");
    environment.Set("VELMAR_SIM_STALL_FRAME", "1");
    environment.Set("VELMAR_SIM_STALL_MS", "400");
    Stream stalled(0, 0);
    std::promise<void> entered;
    // The async policy forces a thread of its own; a deferred call would not start before get()
    // and nothing would overlap. The future is declared after the stream, so its destructor waits
    // for the send before the stream goes away.
    std::future<Result> frame = std::async(std::launch::async, [&] {
        entered.set_value();
        return stalled.Send();
    });
    // Waits until the thread runs; the sleep then gives it time to get from the promise into the
    // send itself.
    entered.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Board 0's stream has read its faults; board 1's shall have none.
    environment.Set("VELMAR_SIM_STALL_FRAME", "0");
    const Clock::time_point start = Clock::now();
    {
        Stream other(1e6, 1);
        EXPECT_EQ(other.Send(), Full);
    }
    // About 350 ms of the 400 ms stall are left when the timing starts, so waiting for board 0
    // would break this limit.
    EXPECT_LT(MillisecondsSince(start), 200.0);
    // A wait of zero seconds just polls: the stalled send must still be running, or the timing
    // above proves nothing.
    EXPECT_EQ(frame.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the stall outlasts the other board's calls";
    EXPECT_EQ(frame.get(), Full);
}

} // namespace

// SPDX-License-Identifier: MIT
// The simulated board's continuity check: with VELMAR_SIM_CHECK_COUNTER=L
// every stream must carry the counter 0, 1, ..., L-1, 0, ... from its first
// frame on, whole frames counted whatever the board answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/simulated/VelmarSimulation.h"
#include "tests/board/BoardStream.h"
#include "tests/board/CaseLabel.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

// Builds frames of counter words, sends each case's frames over one stream and compares the
// answers in order. The counter length is read when a stream opens, so the environment has to be
// set before SendStream creates its Stream. The table covers unbroken runs, breaks, breaks
// combined with failed or short frames, and settings that leave the check off. Two plain tests
// cover what happens between streams and a setting that arrives too late.
constexpr uint32_t Whole = FrameBytes;
// The byte count of a frame the board was told to cut short: 30720 of 61440.
constexpr uint32_t Half = FrameBytes / 2;
constexpr uint32_t Ok = VELMAR_SIM_STATUS_OK;
constexpr uint32_t Broken = VELMAR_SIM_STATUS_DISCONTINUITY;

// One frame to send: the counter of `length` values from `first`, with an
// optional word replaced.
struct Frame {
    // The counter value in word 0, from which the rest of the frame follows.
    uint32_t first;
    // The default lets the table write {2069} for an intact frame and {2069, 12345} for one with
    // word 12345 changed.
    std::optional<uint32_t> wrongWordAt = std::nullopt;
};

std::vector<uint16_t> CounterWords(uint32_t length, const Frame& frame)
{
    std::vector<uint16_t> words(FrameWords);
    for (uint32_t i = 0; i < FrameWords; ++i) {
        // With 4093 values and a start of 2069, word 2023 holds 4092 and word 2024 is 0 again.
        words[i] = static_cast<uint16_t>((frame.first + i) % length);
    }
    if (frame.wrongWordAt) {
        // Flipping the lowest bit guarantees a value other than the right one: word 12345 of the
        // frame starting at 2069 turns from 2135 into 2134.
        words[*frame.wrongWordAt] ^= 1;
    }
    return words;
}

// Sends the frames on a stream of board 0 with the external clock; the
// answers in order.
std::vector<Result> SendStream(uint32_t length, const std::vector<Frame>& frames)
{
    // Opened here and closed on return, so each call to SendStream is a stream of its own.
    Stream stream(0);
    std::vector<Result> answers;
    for (const Frame& frame : frames) {
        // A named copy is needed because Send takes its words by non-const reference.
        std::vector<uint16_t> words = CounterWords(length, frame);
        answers.push_back(stream.Send(words));
    }
    return answers;
}

struct ContinuityCase {
    const char* label;
    // Set before the stream opens and removed once the case is done.
    ScopedEnvironment::Variables variables;
    uint32_t length; // of the counter the frames carry
    std::vector<Frame> frames;
    // One answer for each frame, in the same order.
    std::vector<Result> answers;
};

std::ostream& operator<<(std::ostream& out, const ContinuityCase& c)
{
    return out << c.label;
}

// After a break the check goes on from the frame just received. In
// LostFrameIsReportedOnceThenFollowed, 45 arrives where 2069 was due and is reported, then 2114 is
// right again. A wrong word inside a frame costs one report, but a wrong last word costs two: it
// turns 2068 into 2069, so the next frame is expected at 2070 and its correct 2069 is a break as
// well. A break replaces the status of a failed or short frame, while the byte count stays 0 or
// half.
class Continuity : public testing::TestWithParam<ContinuityCase> {};

TEST_P(Continuity, AnswersEachFrame)
{
    const ContinuityCase& c = GetParam();
    // Must come before SendStream, whose Stream reads the counter length as it opens.
    ScopedEnvironment environment(c.variables);
    EXPECT_EQ(SendStream(c.length, c.frames), c.answers);
}

// 30720 = 7 * 4093 + 2069, so with 4093 values the frames start at 0, 2069,
// 45, 2114, ...; with 65536 values at 0, 30720, 61440, 26624 (the count wraps
// inside the third frame).
INSTANTIATE_TEST_SUITE_P(
    SimulatedStream, Continuity,
    testing::Values(
        ContinuityCase{"Unbroken",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093"}},
                       4093,
                       {{0}, {2069}, {45}, {2114}},
                       {{Ok, Whole}, {Ok, Whole}, {Ok, Whole}, {Ok, Whole}}},
        ContinuityCase{"FullSixteenBitsWrapInsideAFrame",
                       {{"VELMAR_SIM_CHECK_COUNTER", "0x10000"}},
                       65536,
                       {{0}, {30720}, {61440}, {26624}},
                       {{Ok, Whole}, {Ok, Whole}, {Ok, Whole}, {Ok, Whole}}},
        ContinuityCase{"OneValueIsAllZeros",
                       {{"VELMAR_SIM_CHECK_COUNTER", "1"}},
                       1,
                       {{0}, {0}},
                       {{Ok, Whole}, {Ok, Whole}}},
        ContinuityCase{"FirstFrameMustStartAtZero",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093"}},
                       4093,
                       {{2069}, {45}},
                       {{Broken, Whole}, {Ok, Whole}}},
        ContinuityCase{"LostFrameIsReportedOnceThenFollowed",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093"}},
                       4093,
                       {{0}, {45}, {2114}},
                       {{Ok, Whole}, {Broken, Whole}, {Ok, Whole}}},
        ContinuityCase{"RepeatedFrame",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093"}},
                       4093,
                       {{0}, {2069}, {2069}, {45}},
                       {{Ok, Whole}, {Ok, Whole}, {Broken, Whole}, {Ok, Whole}}},
        ContinuityCase{"WrongWordInsideAFrame",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093"}},
                       4093,
                       {{0}, {2069, 12345}, {45}},
                       {{Ok, Whole}, {Broken, Whole}, {Ok, Whole}}},
        ContinuityCase{"WrongLastWord",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093"}},
                       4093,
                       {{0, FrameWords - 1}, {2069}},
                       {{Broken, Whole}, {Broken, Whole}}},
        ContinuityCase{"FailedAndShortFramesStillCount",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093"},
                        {"VELMAR_SIM_FAIL_FRAME", "2"},
                        {"VELMAR_SIM_SHORT_FRAME", "3"}},
                       4093,
                       {{0}, {2069}, {45}, {2114}},
                       {{Ok, Whole}, {Injected, 0}, {Ok, Half}, {Ok, Whole}}},
        ContinuityCase{"BreakOverridesAFailureButKeepsItsBytes",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093"},
                        {"VELMAR_SIM_FAIL_FRAME", "2"},
                        {"VELMAR_SIM_SHORT_FRAME", "3"}},
                       4093,
                       {{0}, {0}, {1}},
                       {{Ok, Whole}, {Broken, 0}, {Broken, Half}}},
        ContinuityCase{"OffWhenUnset", {}, 4093, {{5}, {5}}, {{Ok, Whole}, {Ok, Whole}}},
        ContinuityCase{
            "OffForZero", {{"VELMAR_SIM_CHECK_COUNTER", "0"}}, 4093, {{5}}, {{Ok, Whole}}},
        ContinuityCase{"OffAboveSixteenBits",
                       {{"VELMAR_SIM_CHECK_COUNTER", "65537"}},
                       4093,
                       {{5}},
                       {{Ok, Whole}}},
        ContinuityCase{"OffForAnInvalidValue",
                       {{"VELMAR_SIM_CHECK_COUNTER", "4093 "}},
                       4093,
                       {{5}},
                       {{Ok, Whole}}}),
    CaseLabel());

// The third stream starts at 45, exactly where the second would have gone on after two frames, so
// it could pass only if the count were carried over.
TEST(SimulatedStream, EveryStreamStartsCountingAtZero)
{
    ScopedEnvironment environment;
    environment.Set("VELMAR_SIM_CHECK_COUNTER", "4093");
    const std::vector<Result> unbroken{{Ok, Whole}, {Ok, Whole}};
    EXPECT_EQ(SendStream(4093, {{0}, {2069}}), unbroken);
    EXPECT_EQ(SendStream(4093, {{0}, {2069}}), unbroken) << "a new stream begins again at 0";
    EXPECT_EQ(SendStream(4093, {{45}}), (std::vector<Result>{{Broken, Whole}}))
        << "a new stream does not go on from the last one";
}

TEST(SimulatedStream, CounterLengthIsReadWhenTheStreamOpens)
{
    ScopedEnvironment environment;
    // Opened while the variable is still unset; the order of these lines is the point of the test.
    Stream stream(0);
    environment.Set("VELMAR_SIM_CHECK_COUNTER", "4093");
    // A start at 7 would be a break on a checked stream, so the OK below shows that the late
    // setting has no effect on this one.
    std::vector<uint16_t> words = CounterWords(4093, Frame{7});
    EXPECT_EQ(stream.Send(words), (Result{Ok, Whole}));
}

} // namespace

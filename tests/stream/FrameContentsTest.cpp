// SPDX-License-Identifier: MIT
#include "FrameHooks.h"
#include "PipelineDriver.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

namespace {

class FrameContents : public OnRecordingBoard<testing::TestWithParam<size_t>> {};

// Frames continue the pattern exactly where the previous one ended, whether
// the table is shorter than a frame, as long, or longer.
TEST_P(FrameContents, CutTheTableCyclically)
{
    const auto pattern = NumberedPattern(GetParam());
    FrameChecker checker(pattern);
    PipelineDriver driver(pattern);
    ASSERT_TRUE(driver.RunFor(5));
    EXPECT_GE(checker.FramesSeen(), 5u);
    EXPECT_EQ(checker.BadFrames(), 0u) << checker.FirstMismatch();
}

INSTANTIATE_TEST_SUITE_P(PatternLengths, FrameContents,
                         testing::Values(1, 2, 3, 7, 1024, 30719, 30720, 30721, 40000, 65539,
                                         3 * FrameWords + 11));

// A table of `runs` runs of `length` equal words each, neighbours unequal.
std::vector<uint16_t> RunsOf(size_t runs, size_t length)
{
    std::vector<uint16_t> words;
    for (const uint16_t word : NumberedPattern(runs))
        words.insert(words.end(), length, word);
    return words;
}

struct RunsCase {
    const char* Name;
    size_t Runs;
    size_t Length;
};

void PrintTo(const RunsCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FrameContentsOfRuns : public OnRecordingBoard<testing::TestWithParam<RunsCase>> {};

// Long tables of long runs are cut from the runs themselves, not from the
// table written out: the frames are word for word the same.
TEST_P(FrameContentsOfRuns, CutTheRunsCyclically)
{
    const auto pattern = RunsOf(GetParam().Runs, GetParam().Length);
    FrameChecker checker(pattern);
    PipelineDriver driver(pattern);
    ASSERT_TRUE(driver.RunFor(8));
    EXPECT_GE(checker.FramesSeen(), 8u);
    EXPECT_EQ(checker.BadFrames(), 0u) << checker.FirstMismatch();
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FrameContentsOfRuns,
    testing::Values(RunsCase{"RunsOfFiveWords", 14000, 5}, RunsCase{"RunsOf4099Words", 17, 4099},
                    RunsCase{"RunsLongerThanAFrame", 3, FrameWords + 7},
                    RunsCase{"OneRunOfThreeFramesAndMore", 1, 3 * FrameWords + 3}),
    [](const testing::TestParamInfo<RunsCase>& info) { return std::string(info.param.Name); });

class Pipeline : public OnRecordingBoard<> {};

// 30720 = 7 * 4388 + 4: the first frame ends on word 3, the next starts on 4.
TEST_F(Pipeline, SevenWordTableCarriesTheIndexIntoTheNextFrame)
{
    const auto pattern = NumberedPattern(7);
    FrameChecker checker(pattern);
    PipelineDriver driver(pattern);
    ASSERT_TRUE(driver.RunFor(2));
    EXPECT_EQ(checker.FirstWord(1), pattern[0]);
    EXPECT_EQ(checker.LastWord(1), pattern[3]);
    EXPECT_EQ(checker.FirstWord(2), pattern[4]);
}

TEST_F(Pipeline, NewRunStartsAtWordZero)
{
    const auto pattern = NumberedPattern(7);
    for (int run = 0; run < 2; ++run) {
        RecordingBoardControl::Reset();
        FrameChecker checker(pattern);
        PipelineDriver driver(pattern);
        ASSERT_TRUE(driver.RunFor(3));
        EXPECT_EQ(checker.FirstWord(1), pattern[0]) << "run " << run;
        EXPECT_EQ(checker.BadFrames(), 0u) << checker.FirstMismatch();
    }
}

// 300 frames take both rings' 8-bit indexes past 255 and back to 0.
TEST_F(Pipeline, RingsWrapWithoutBreakingTheStream)
{
    const auto pattern = NumberedPattern(1000);
    FrameChecker checker(pattern);
    PipelineDriver driver(pattern);
    driver.Start(false);
    ASSERT_TRUE(PipelineDriver::WaitForFrames(300));
    driver.Session->EndStreamThread();
    // Buffers left in the fill queue are never sent.
    ASSERT_TRUE(driver.WaitForFullFillQueue());
    driver.Write()->StopAndWait();
    driver.Read()->Drain();
    // Ended before its ring is read: the indexes are its own while it runs.
    driver.Read()->StopAndWait();
    const uint32_t frames = RecordingBoardControl::FrameCount();
    EXPECT_EQ(driver.Write()->Queue().TakeIndex(), uint8_t(frames));
    EXPECT_EQ(driver.Write()->Queue().PutIndex(), uint8_t(frames + 30));
    EXPECT_EQ(driver.Read()->Queue().PutIndex(), uint8_t(frames));
    EXPECT_EQ(driver.Read()->Queue().TakeIndex(), uint8_t(frames));
    EXPECT_EQ(checker.FramesSeen(), frames);
    EXPECT_EQ(checker.BadFrames(), 0u) << checker.FirstMismatch();
    ASSERT_TRUE(driver.Collect(frames));
    EXPECT_EQ(driver.FramesReceived().size(), frames);
    EXPECT_EQ(driver.EndsReceived(), 0u);
}

} // namespace

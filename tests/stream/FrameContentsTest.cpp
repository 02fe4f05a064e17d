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

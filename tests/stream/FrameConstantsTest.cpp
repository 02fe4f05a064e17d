// SPDX-License-Identifier: MIT
#include "stream/FrameBuffer.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks how a tick count becomes a 32-bit interval, how a result and a byte count merge into one
// status, and that an allocated buffer holds a whole frame. The first two run as tables of inputs
// with their expected outputs. The last writes and reads real memory.
struct IntervalCase {
    int64_t ticks;
    uint32_t interval;
};

class FrameIntervalTest : public testing::TestWithParam<IntervalCase> {};

TEST_P(FrameIntervalTest, ClampsToThirtyTwoBits)
{
    EXPECT_EQ(FrameInterval(platform::Ticks(GetParam().ticks)), GetParam().interval);
}

// The rows sit on both sides of the limit: 0xFFFFFFFF passes unchanged, while 0x100000000, which
// plain truncation would turn into 0, must give 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Ticks, FrameIntervalTest,
    testing::Values(IntervalCase{0, 0}, IntervalCase{1, 1}, IntervalCase{0xFFFFFFFE, 0xFFFFFFFE},
                    IntervalCase{0xFFFFFFFF, 0xFFFFFFFF}, IntervalCase{0x100000000, 0xFFFFFFFF},
                    IntervalCase{std::numeric_limits<int64_t>::max(), 0xFFFFFFFF}));

struct StatusCase {
    uint32_t result;
    uint32_t bytes;
    uint32_t status;
};

class FrameStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(FrameStatusTest, ReportsFailureOrShortFrame)
{
    EXPECT_EQ(FrameStatus(GetParam().result, GetParam().bytes), GetParam().status);
}

// A zero result with too few or too many words gives 4200000 plus the whole words: 61438 bytes are
// 30719 words, hence 4230719.
INSTANTIATE_TEST_SUITE_P(Answers, FrameStatusTest,
                         testing::Values(StatusCase{0, 61440, 0},
                                         StatusCase{0, 61441, 0},       // an odd byte is no word
                                         StatusCase{0, 40000, 4220000}, // 20,000 words
                                         StatusCase{0, 0, 4200000}, StatusCase{0, 61438, 4230719},
                                         StatusCase{0, 61442, 4230721}, // longer than a frame
                                         StatusCase{0, 0xFFFFFFFF, 4200000u + 0x7FFFFFFFu},
                                         StatusCase{5, 61440, 5}, // failure, whatever the count
                                         StatusCase{5, 40000, 5},
                                         StatusCase{0xFFFFFFFF, 0, 0xFFFFFFFF}));

TEST(FrameBuffer, HoldsAWholeFrame)
{
    FrameBuffer buffer = AllocateFrameBuffer();
    ASSERT_NE(buffer, nullptr);
    for (uint32_t i = 0; i < FrameWords; ++i)
        buffer[i] = uint16_t(i);
    EXPECT_EQ(buffer[FrameWords - 1], uint16_t(FrameWords - 1));
}

} // namespace

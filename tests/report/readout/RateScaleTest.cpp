// SPDX-License-Identifier: MIT
#include "report/readout/RateScale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ScaleCase {
    int64_t TimerFrequency;
    double Expected; // every expected value here is a float, so exact in double
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.TimerFrequency << " ticks/s";
}

class RateScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(RateScaleTest, RoundsTheProductOnceToFloat)
{
    const ScaleCase& c = GetParam();
    EXPECT_EQ(static_cast<double>(ComputeRateScale(c.TimerFrequency)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, RateScaleTest,
                         testing::Values(ScaleCase{10000000, 307200000000.0},
                                         // 109,963,622,400 held as the nearest float.
                                         ScaleCase{3579545, 109963624448.0}, ScaleCase{1, 30720.0},
                                         ScaleCase{0, 0.0},
                                         // 34,359,797,760 lies halfway between 34,359,795,712 and
                                         // 34,359,799,808; the even significand wins.
                                         ScaleCase{1118483, 34359795712.0}));

} // namespace

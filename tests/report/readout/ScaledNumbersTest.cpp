// SPDX-License-Identifier: MIT
// The run plots' numbers: a unit or prefix that steps up where rounding
// reaches 1000, never an exponent, and the too-long interval as the summary
// names it.
#include "report/readout/ScaledNumbers.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One number as a plot labels it: what was formatted, and what it must read.
struct LabelCase {
    // Label for failure messages, holding the raw number before any scaling.
    std::string What;
    // Formatted while the case is built, so the test body only compares two strings.
    std::string Text;
    std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LabelCase.
void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.What;
}

LabelCase Count(uint64_t count, const char* expected)
{
    return {std::to_string(count) + " frames", CountWithPrefix(count), expected};
}

LabelCase Ticks(long double ticks, const char* expected)
{
    // The cast to double affects the label alone; the formatter gets the full long double.
    return {std::to_string(double(ticks)) + " ticks", TicksWithUnit(ticks), expected};
}

class ScaledNumbersTest : public testing::TestWithParam<LabelCase> {};

TEST_P(ScaledNumbersTest, StepsUpInsteadOfAThousandOrAnExponent)
{
    EXPECT_EQ(GetParam().Text, GetParam().Expected);
}

// Four significant digits: 999'499 is 999.499 k and reads 999.5 k, while 999'999 would round to
// 1000 k and so becomes 1 M.
INSTANTIATE_TEST_SUITE_P(Counts, ScaledNumbersTest,
                         testing::Values(Count(0, "0"), Count(7, "7"), Count(999, "999"),
                                         Count(1000, "1 k"), Count(2500, "2.5 k"),
                                         Count(9999, "9.999 k"), Count(999'499, "999.5 k"),
                                         Count(999'999, "1 M"), Count(1'000'000, "1 M"),
                                         Count(40'000'000, "40 M"), Count(999'950'000, "1 G"),
                                         Count(1'234'000'000'000, "1.234 T"),
                                         Count(UINT64_MAX, "18.45 E")));

// A tick is 0.1 µs and three digits are kept: 9994 ticks are 999.4 µs and stay 999 µs, 9996 are
// 999.6 µs and step up to 1 ms. Seconds are the last unit, so 1e10 ticks read 1000 s.
INSTANTIATE_TEST_SUITE_P(Intervals, ScaledNumbersTest,
                         testing::Values(Ticks(0, "0 µs"), Ticks(1, "0.1 µs"), Ticks(10, "1 µs"),
                                         Ticks(7700, "770 µs"), Ticks(9994, "999 µs"),
                                         Ticks(9996, "1 ms"), Ticks(10'000, "1 ms"),
                                         Ticks(52'000, "5.2 ms"), Ticks(9'999'000, "1 s"),
                                         Ticks(307'200'000, "30.7 s"),
                                         Ticks(4'294'967'294.0L, "429 s"), Ticks(1e10L, "1000 s"),
                                         Ticks(1e11L, "10000 s")));

TEST(FrameIntervalWithUnit, TooLongAsTheSummarySaysIt)
{
    EXPECT_EQ(FrameIntervalWithUnit(IntervalTooLong), "too long");
    // One tick below the marker is still an ordinary interval and gets its number.
    EXPECT_EQ(FrameIntervalWithUnit(IntervalTooLong - 1), "429 s");
    EXPECT_EQ(FrameIntervalWithUnit(9996), "1 ms");
    EXPECT_EQ(FrameIntervalWithUnit(7700), "770 µs");
}

} // namespace

// SPDX-License-Identifier: MIT
// The words-per-second series: every period while it fits, merged pairs
// once it is full, and a single slow period kept visible through merging.
#include "run/RateSeries.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t Period = 1'000'000; // 0.1 s

// Period i of a run in which period `slow` sent a tenth of the words.
PeriodFigures PeriodAt(uint64_t i, uint64_t slow = UINT64_MAX)
{
    PeriodFigures period;
    period.Index = i;
    period.StartTicks = int64_t(i) * Period;
    period.EndTicks = period.StartTicks + Period;
    // With the default slow, UINT64_MAX, no index used here matches, so all periods run at the
    // full rate.
    period.Words = i == slow ? 400'000 : 4'000'000; // 4 M or 40 M words/s
    period.Frames = 1;
    return period;
}

// Points and PerPoint are what the series must hold after Periods periods; PerPoint doubles at
// each merge.
struct SeriesCase {
    size_t MaxPoints;
    uint64_t Periods;
    size_t Points;
    size_t PerPoint;
};

class RateSeriesShape : public testing::TestWithParam<SeriesCase> {};

TEST_P(RateSeriesShape, PointsCoverTheWholeRunWithinTheLimit)
{
    const SeriesCase c = GetParam();
    RateSeries series(c.MaxPoints);
    for (uint64_t i = 0; i < c.Periods; ++i)
        series.Add(PeriodAt(i));
    // Fatal on a mismatch, so front() and back() below never run on an empty series.
    ASSERT_EQ(series.Points().size(), c.Points);
    EXPECT_EQ(series.PeriodsPerPoint(), c.PerPoint);
    EXPECT_EQ(series.Points().front().StartTicks, 0);
    EXPECT_EQ(series.Points().back().EndTicks, int64_t(c.Periods) * Period);
    // The last point is left out: it may cover fewer periods, as with 9 periods at 2 a point,
    // where the fifth holds one.
    for (size_t i = 0; i + 1 < series.Points().size(); ++i) {
        EXPECT_EQ(series.Points()[i].EndTicks, series.Points()[i + 1].StartTicks) << i;
        EXPECT_EQ(series.Points()[i].EndTicks - series.Points()[i].StartTicks,
                  int64_t(c.PerPoint) * Period)
            << i;
    }
}

// With 8 points, the ninth period merges the full series into 4 points of 2 and opens a fifth.
// With the odd limit 7, the eighth period completes the unpaired last point. 36,000 periods exceed
// 1024 * 32, so 64 go to a point: 562 full ones and a half.
INSTANTIATE_TEST_SUITE_P(Cases, RateSeriesShape,
                         testing::Values(SeriesCase{8, 5, 5, 1}, SeriesCase{8, 8, 8, 1},
                                         SeriesCase{8, 9, 5, 2}, SeriesCase{8, 17, 5, 4},
                                         SeriesCase{1024, 36'000, 563, 64},
                                         SeriesCase{7, 9, 5, 2}));

TEST(RateSeries, ASlowPeriodSurvivesMerging)
{
    RateSeries series(16);
    const uint64_t slow = 777;
    for (uint64_t i = 0; i < 3000; ++i)
        series.Add(PeriodAt(i, slow));
    size_t slowPoints = 0;
    for (const RatePoint& point : series.Points()) {
        EXPECT_EQ(point.MaxRate, 40'000'000u);
        // 3000 periods in 16 points make 256 a point, so period 777 lies in the one covering 768
        // to 1023. An average there would show about 39.9 M words/s and hide it.
        const bool holdsSlow = point.StartTicks <= int64_t(slow) * Period
                               && int64_t(slow + 1) * Period <= point.EndTicks;
        EXPECT_EQ(point.MinRate, holdsSlow ? 4'000'000u : 40'000'000u);
        slowPoints += holdsSlow;
    }
    EXPECT_EQ(slowPoints, 1u);
}

TEST(RateSeries, ClearStartsAgainAtOnePeriodAPoint)
{
    RateSeries series(4);
    // 20 periods in 4 points reach 8 a point, so Clear has a merged length to reset.
    for (uint64_t i = 0; i < 20; ++i)
        series.Add(PeriodAt(i));
    series.Clear();
    EXPECT_TRUE(series.Points().empty());
    series.Add(PeriodAt(0));
    series.Add(PeriodAt(1));
    EXPECT_EQ(series.Points().size(), 2u);
    EXPECT_EQ(series.PeriodsPerPoint(), 1u);
}

} // namespace

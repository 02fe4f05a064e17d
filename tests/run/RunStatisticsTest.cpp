// SPDX-License-Identifier: MIT
// Run statistics: frames, words, run time, failed and short frames by
// status, the longest frame, the reporting periods and their rates.
#include "run/RunStatistics.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Frame {
    uint32_t Interval;
    uint32_t Status;
    uint32_t Words;
};

constexpr uint32_t Underrun = 1007; // the simulated board's

} // namespace

void PrintTo(const StatusCount& c, std::ostream* os)
{
    *os << c.Status << (c.Short ? " short" : "") << " x" << c.Frames;
}

namespace {

struct CountCase {
    std::string Name;
    std::vector<Frame> Frames;
    uint64_t Words;
    int64_t RunTicks;
    uint64_t Failed;
    uint64_t Short;
    std::vector<StatusCount> Statuses;
    uint64_t LongestFrame;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CountTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountTest, CountsEveryFrame)
{
    const CountCase& c = GetParam();
    RunStatistics statistics;
    for (const Frame& frame : c.Frames)
        statistics.Record(frame.Interval, frame.Status, frame.Words);
    EXPECT_EQ(statistics.Frames(), c.Frames.size());
    EXPECT_EQ(statistics.Words(), c.Words);
    EXPECT_EQ(statistics.RunTicks(), c.RunTicks);
    EXPECT_EQ(statistics.Failed(), c.Failed);
    EXPECT_EQ(statistics.Short(), c.Short);
    EXPECT_EQ(statistics.Statuses(), c.Statuses);
    EXPECT_EQ(statistics.OtherStatuses(), 0u);
    EXPECT_EQ(statistics.LongestFrame(), c.LongestFrame);
    EXPECT_EQ(statistics.Intervals().Count(), c.Frames.size());
}

constexpr uint32_t W = FrameWords;

INSTANTIATE_TEST_SUITE_P(
    Runs, CountTest,
    testing::Values(CountCase{"NoFrame", {}, 0, 0, 0, 0, {}, 0},
                    CountCase{"SingleFrame", {{7680, 0, W}}, W, 7680, 0, 0, {}, 1},
                    CountCase{"WholeFramesLongestFirstOfEqual",
                              {{7000, 0, W}, {9000, 0, W}, {9000, 0, W}, {100, 0, W}},
                              4 * uint64_t(W),
                              25100,
                              0,
                              0,
                              {},
                              2},
                    // A failed frame's words count too, whatever the driver reported.
                    CountCase{"FailedAndShortApart",
                              {{7680, 0, W},
                               {7680, Underrun, W},
                               {7680, ShortFrameBase + 20000, 20000},
                               {7680, 1008, 0},
                               {7680, Underrun, W},
                               {7680, ShortFrameBase + 20000, 20000},
                               {7680, ShortFrameBase, 0}},
                              3 * uint64_t(W) + 40000,
                              7 * 7680,
                              3,
                              3,
                              {{Underrun, 2},
                               {1008, 1},
                               {ShortFrameBase, 1, true},
                               {ShortFrameBase + 20000, 2, true}},
                              1},
                    // A driver result that looks like a short frame's status but does not
                    // match the words reported is a failure.
                    CountCase{"FailureNotShortUnlessTheWordsMatch",
                              {{10, ShortFrameBase + 5, W}, {10, ShortFrameBase + 5, 5}},
                              uint64_t(W) + 5,
                              20,
                              1,
                              1,
                              {{ShortFrameBase + 5, 1, false}, {ShortFrameBase + 5, 1, true}},
                              1},
                    // IntervalTooLong counts as its 0xFFFFFFFF ticks in the run time.
                    CountCase{"TooLongInTheRunTime",
                              {{7680, 0, W}, {IntervalTooLong, 0, W}, {7680, 0, W}},
                              3 * uint64_t(W),
                              int64_t(IntervalTooLong) + 2 * 7680,
                              0,
                              0,
                              {},
                              2}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.Name; });

TEST(RunStatistics, MeanAndRateOfTheRun)
{
    RunStatistics statistics;
    EXPECT_EQ(statistics.MeanInterval(), 0.0L);
    EXPECT_EQ(statistics.WordsPerSecond(), 0u);
    for (const uint32_t interval : {7001u, 8000u, 8360u})
        statistics.Record(interval, 0, FrameWords);
    EXPECT_EQ(statistics.MeanInterval(), 7787.0L);
    // 92160 words in 23361 ticks: 39450365.99... words/s.
    EXPECT_EQ(statistics.WordsPerSecond(), 39450366u);
}

TEST(RunStatistics, DistinctStatusesBeyondTheTableAreCountedApart)
{
    RunStatistics statistics;
    const uint32_t distinct = RunStatistics::StatusSlots + 10;
    for (uint32_t i = 0; i < distinct; ++i)
        statistics.Record(100, 2000 + i, 0);
    statistics.Record(100, 2000, 0);
    const std::vector<StatusCount> counts = statistics.Statuses();
    ASSERT_EQ(counts.size(), RunStatistics::StatusSlots);
    EXPECT_EQ(counts.front(), (StatusCount{2000, 2}));
    EXPECT_EQ(statistics.OtherStatuses(), 10u);
    EXPECT_EQ(statistics.Failed(), distinct + 1);
}

struct RateCase {
    uint64_t Amount;
    int64_t Ticks;
    uint64_t PerSecond;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.Amount << " in " << c.Ticks << " ticks";
}

class PerSecondTest : public testing::TestWithParam<RateCase> {};

TEST_P(PerSecondTest, RoundsToNearestHalfToEven)
{
    EXPECT_EQ(PerSecond(GetParam().Amount, GetParam().Ticks), GetParam().PerSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PerSecondTest,
    testing::Values(RateCase{30720, 7680, 40000000}, // a frame at 40000 kHz
                    RateCase{1, 20000000, 0},        // 0.5 goes to 0
                    RateCase{3, 20000000, 2},        // 1.5 goes to 2
                    RateCase{5, 20000000, 2},        // 2.5 goes to 2
                    RateCase{30720, 1572864, 195312}, RateCase{2, 30000000, 1}, // 0.67
                    RateCase{30720, 0, 0},                                      // an empty span
                    RateCase{30720, -5, 0}, // cannot happen; still defined
                    // 4E19 on the way exceeds 64 bits
                    RateCase{4'000'000'000'000, 1'000'000'000, 40'000'000'000}));

// ---- reporting periods ----

// A period as the test expects it.
struct Period {
    uint64_t Index;
    int64_t Start, End;
    uint64_t Frames, Words, Failed, Short;
    uint32_t Min, Max;
};

std::vector<Period> Collect(RunStatistics& statistics, const std::vector<Frame>& frames)
{
    std::vector<Period> periods;
    const auto take = [&](const PeriodFigures& p) {
        periods.push_back({p.Index, p.StartTicks, p.EndTicks, p.Frames, p.Words, p.Failed, p.Short,
                           p.MinInterval, p.MaxInterval});
    };
    for (const Frame& frame : frames)
        statistics.Record(frame.Interval, frame.Status, frame.Words, take);
    statistics.Finish(take);
    return periods;
}

bool operator==(const Period& a, const Period& b)
{
    return a.Index == b.Index && a.Start == b.Start && a.End == b.End && a.Frames == b.Frames
           && a.Words == b.Words && a.Failed == b.Failed && a.Short == b.Short && a.Min == b.Min
           && a.Max == b.Max;
}

void PrintTo(const Period& p, std::ostream* os)
{
    *os << "{" << p.Index << ": " << p.Start << "-" << p.End << ", " << p.Frames << " frames, "
        << p.Words << " words, " << p.Failed << " failed, " << p.Short << " short, " << p.Min << "-"
        << p.Max << "}";
}

TEST(RunStatisticsPeriods, FrameBelongsToThePeriodItEndsIn)
{
    RunStatistics statistics(10);
    // Ends at 4, 10, 12, 42 and 43: the frame ending on 10 closes period 0,
    // the one ending on 42 passes two empty periods.
    const std::vector<Period> periods = Collect(
        statistics, {{4, 0, 100}, {6, 1007, 100}, {2, 0, 100}, {30, 4200050, 50}, {1, 0, 7}});
    const std::vector<Period> expected{
        {0, 0, 10, 2, 200, 1, 0, 4, 6},  {1, 10, 20, 1, 100, 0, 0, 2, 2},
        {2, 20, 30, 0, 0, 0, 0, 0, 0},   {3, 30, 40, 0, 0, 0, 0, 0, 0},
        {4, 40, 43, 2, 57, 0, 1, 1, 30},
    };
    EXPECT_EQ(periods, expected);
}

TEST(RunStatisticsPeriods, RatesOfFullAndCutPeriods)
{
    // One second periods, frames of 0.768 ms (40000 kHz): 1302 frames end in
    // the first second (at 0.999936 s), the 1303rd at 1.000704 s.
    RunStatistics statistics;
    std::vector<PeriodFigures> periods;
    const auto take = [&](const PeriodFigures& p) { periods.push_back(p); };
    for (int i = 0; i < 1400; ++i)
        statistics.Record(7680, 0, FrameWords, take);
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].Frames, 1302u);
    EXPECT_EQ(periods[0].WordsPerSecond(), 39997440u); // 1302 * 30720 in one second
    statistics.Finish(take);
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[1].StartTicks, platform::TicksPerSecond);
    EXPECT_EQ(periods[1].EndTicks, 1400 * 7680);
    EXPECT_EQ(periods[1].Frames, 98u);
    // The 1303rd frame began at 0.999936 s: the 98 frames took 98 x 7680
    // ticks, at exactly the clock's rate, not more.
    EXPECT_EQ(periods[1].LeadTicks, platform::TicksPerSecond - 1302 * 7680);
    EXPECT_EQ(periods[1].WordsPerSecond(), 40000000u);
    EXPECT_EQ(statistics.WordsPerSecond(), 40000000u);
}

// Frames of equal length at a steady clock: no period may show more words
// per second than one frame carries, and the last, cut one shows its
// frames' own rate.
struct SteadyCase {
    std::string Name;
    int64_t PeriodTicks;
    uint32_t FrameTicks;
    int Frames;
    uint64_t LastRate; // of the last period
};

void PrintTo(const SteadyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SteadyRateTest : public testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyRateTest, NoPeriodFasterThanItsFrames)
{
    const SteadyCase& c = GetParam();
    RunStatistics statistics(c.PeriodTicks);
    std::vector<PeriodFigures> periods;
    const auto take = [&](const PeriodFigures& p) { periods.push_back(p); };
    for (int i = 0; i < c.Frames; ++i)
        statistics.Record(c.FrameTicks, 0, FrameWords, take);
    statistics.Finish(take);
    ASSERT_FALSE(periods.empty());
    const uint64_t frameRate = PerSecond(FrameWords, c.FrameTicks);
    int64_t end = 0;
    for (const PeriodFigures& p : periods) {
        EXPECT_LE(p.WordsPerSecond(), frameRate) << "period " << p.Index;
        EXPECT_EQ(p.StartTicks, end) << "periods adjoin";
        end = p.EndTicks;
        // Its frames' words went out within its span.
        EXPECT_GE(p.SpanTicks(), int64_t(p.Frames) * c.FrameTicks) << "period " << p.Index;
    }
    EXPECT_EQ(end, statistics.RunTicks());
    EXPECT_EQ(periods.back().WordsPerSecond(), c.LastRate);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SteadyRateTest,
    testing::Values(
        // 40000 kHz, 10 s: the last frame ends 0.000639 s into the
        // eleventh second and began 0.768 ms before it ended.
        SteadyCase{"TailShorterThanAFrame", platform::TicksPerSecond, 7680, 13021, 40000000},
        SteadyCase{"TailOfTwoFrames", platform::TicksPerSecond, 7680, 1304, 40000000},
        // Periods of 1 ms and frames of 0.768 ms: two frames end in some.
        SteadyCase{"PeriodsShorterThanTwoFrames", 10000, 7680, 40, 40000000},
        // Frames longer than a period: empty periods between.
        SteadyCase{"FramesLongerThanAPeriod", 10000, 30720, 9, 10000000},
        // The last frame ends on a period's end: no cut period.
        SteadyCase{"EndsOnAPeriodsEnd", 76800, 7680, 20, 40000000},
        // 1 kHz, the slowest clock: 30.72 s a frame.
        SteadyCase{"SlowestClock", platform::TicksPerSecond, 307200000, 3, 1000}),
    [](const testing::TestParamInfo<SteadyCase>& info) { return info.param.Name; });

TEST(RunStatisticsPeriods, NoFrameNoPeriod)
{
    RunStatistics statistics;
    bool called = false;
    statistics.Finish([&](const PeriodFigures&) { called = true; });
    EXPECT_FALSE(called);
}

TEST(RunStatisticsPeriods, ZeroTickFramesStayInTheFirstPeriod)
{
    RunStatistics statistics(10);
    const std::vector<Period> periods = Collect(statistics, {{0, 0, 1}, {0, 0, 1}});
    EXPECT_EQ(periods, (std::vector<Period>{{0, 0, 0, 2, 2, 0, 0, 0, 0}}));
    EXPECT_EQ(PerSecond(2, 0), 0u);
}

} // namespace

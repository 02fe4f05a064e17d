// SPDX-License-Identifier: MIT
// A run's periods in bounded memory: never more entries than the limit,
// merged in pairs into exactly what periods of the longer length would
// have counted, and a stretch without frames as a single entry.
#include "run/MergedPeriods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

constexpr int64_t Base = 1'000'000; // 0.1 s

enum class Kind { EveryPeriod, WithStalls };

// Period i of a run: frames in every period, or now and then none for a
// while (a stalled frame). The figures vary so that sums and extremes show.
std::vector<PeriodFigures> RunOf(Kind kind, uint64_t periods)
{
    std::vector<PeriodFigures> run;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (uint64_t i = 0; i < periods; ++i) {
        PeriodFigures period;
        period.Index = i;
        period.StartTicks = int64_t(i) * Base;
        period.EndTicks = period.StartTicks + Base;
        if (kind == Kind::WithStalls && next() % 7 == 0) {
            // A stall of up to 40 periods, cut at the run's end.
            const uint64_t stall = std::min<uint64_t>(1 + next() % 40, periods - i);
            for (uint64_t j = 0; j < stall; ++j, ++i) {
                PeriodFigures empty;
                empty.Index = i;
                empty.StartTicks = int64_t(i) * Base;
                empty.EndTicks = empty.StartTicks + Base;
                run.push_back(empty);
            }
            --i;
            continue;
        }
        period.Frames = 1 + next() % 200;
        period.Words = period.Frames * 30720 - next() % 100;
        period.Failed = next() % 3;
        period.Short = next() % 2;
        period.MinInterval = 1000 + next() % 5000;
        period.MaxInterval = period.MinInterval + next() % 900'000;
        // Its first frame began before it, now and then by more than a
        // period.
        period.LeadTicks = next() % 3 == 0 ? next() % (3 * Base) : 0;
        run.push_back(period);
    }
    return run;
}

// What periods of `length` count for the run, worked out directly: each
// period of that length whole, a stretch without frames as one, and the
// periods after the last whole one as a last, shorter one.
std::vector<PeriodFigures> Expected(const std::vector<PeriodFigures>& run, int64_t length)
{
    std::vector<PeriodFigures> expected;
    const auto push = [&](const PeriodFigures& period) {
        if (period.Frames == 0 && !expected.empty() && expected.back().Frames == 0)
            expected.back().EndTicks = period.EndTicks;
        else
            expected.push_back(period);
    };
    PeriodFigures slot;
    slot.EndTicks = length;
    bool anyInSlot = false;
    for (const PeriodFigures& period : run) {
        // The slot's first frame is that of its first period with frames:
        // its lead counts from the slot's start, not from its own period's.
        const bool firstFrames = slot.Frames == 0 && period.Frames != 0;
        MergedPeriods::MergeInto(slot, period);
        if (firstFrames)
            slot.LeadTicks = uint32_t(
                std::max<int64_t>(0, period.LeadTicks - (period.StartTicks - slot.StartTicks)));
        anyInSlot = true;
        if (period.EndTicks == slot.EndTicks) {
            push(slot);
            const int64_t start = slot.EndTicks;
            slot = PeriodFigures();
            slot.StartTicks = start;
            slot.EndTicks = start + length;
            anyInSlot = false;
        }
    }
    if (anyInSlot) {
        slot.EndTicks = run.back().EndTicks;
        push(slot);
    }
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i].Index = i;
    return expected;
}

bool Same(const PeriodFigures& a, const PeriodFigures& b)
{
    return a.Index == b.Index && a.StartTicks == b.StartTicks && a.EndTicks == b.EndTicks
           && a.Frames == b.Frames && a.Words == b.Words && a.Failed == b.Failed
           && a.Short == b.Short && a.MinInterval == b.MinInterval && a.MaxInterval == b.MaxInterval
           && a.LeadTicks == b.LeadTicks;
}

struct MergeCase {
    size_t MaxEntries;
    Kind RunKind;
    uint64_t Periods;
    int64_t ExpectedLength; // in base periods; 0 where stalls make it vary
};

void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.Periods << (c.RunKind == Kind::EveryPeriod ? " full" : " stalling")
        << " periods in at most " << c.MaxEntries;
}

class MergedPeriodsTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergedPeriodsTest, HoldsWhatLongerPeriodsCountWithinTheLimit)
{
    const MergeCase c = GetParam();
    const std::vector<PeriodFigures> run = RunOf(c.RunKind, c.Periods);
    MergedPeriods periods(Base, c.MaxEntries);
    size_t most = 0;
    for (const PeriodFigures& period : run) {
        periods.Add(period);
        most = std::max(most, periods.Entries().size());
    }
    EXPECT_LE(most, c.MaxEntries);
    if (c.ExpectedLength != 0) {
        EXPECT_EQ(periods.PeriodTicks(), c.ExpectedLength * Base);
    }

    std::vector<PeriodFigures> held;
    periods.Each(nullptr, [&](const PeriodFigures& period) { held.push_back(period); });
    const std::vector<PeriodFigures> expected = Expected(run, periods.PeriodTicks());
    ASSERT_EQ(held.size(), expected.size());
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_TRUE(Same(held[i], expected[i]))
            << "period " << i << ": " << held[i].StartTicks << "-" << held[i].EndTicks << " "
            << held[i].Frames << " frames, expected " << expected[i].StartTicks << "-"
            << expected[i].EndTicks << " " << expected[i].Frames << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, MergedPeriodsTest,
                         testing::Values(MergeCase{4, Kind::EveryPeriod, 4, 1},
                                         MergeCase{4, Kind::EveryPeriod, 5, 2},
                                         MergeCase{4, Kind::EveryPeriod, 100, 32},
                                         MergeCase{8, Kind::EveryPeriod, 1000, 128},
                                         MergeCase{8, Kind::EveryPeriod, 1001, 128},
                                         MergeCase{1024, Kind::EveryPeriod, 100'000, 128},
                                         MergeCase{4, Kind::WithStalls, 300, 0},
                                         MergeCase{16, Kind::WithStalls, 5000, 0},
                                         MergeCase{64, Kind::WithStalls, 100'000, 0},
                                         MergeCase{1'000'000, Kind::WithStalls, 10'000, 1}));

TEST(MergedPeriods, AStallOfManyPeriodsIsOneEntry)
{
    MergedPeriods periods(Base, 1024);
    std::vector<PeriodFigures> run = RunOf(Kind::EveryPeriod, 10);
    for (const PeriodFigures& period : run)
        periods.Add(period);
    const size_t before = periods.Entries().size();
    // 429.4967295 s without a frame ending: 4294 empty periods.
    for (int64_t i = 10; i < 10 + 4294; ++i) {
        PeriodFigures empty;
        empty.Index = uint64_t(i);
        empty.StartTicks = i * Base;
        empty.EndTicks = empty.StartTicks + Base;
        periods.Add(empty);
    }
    ASSERT_EQ(periods.Entries().size(), before + 1);
    EXPECT_EQ(periods.Entries().back().StartTicks, 10 * Base);
    EXPECT_EQ(periods.Entries().back().EndTicks, (10 + 4294) * Base);
    EXPECT_EQ(periods.Entries().back().Frames, 0u);
}

TEST(MergedPeriods, ClearStartsAgainAtTheBaseLength)
{
    MergedPeriods periods(Base, 4);
    for (const PeriodFigures& period : RunOf(Kind::EveryPeriod, 100))
        periods.Add(period);
    ASSERT_GT(periods.PeriodTicks(), Base);
    periods.Clear();
    EXPECT_EQ(periods.PeriodTicks(), Base);
    EXPECT_TRUE(periods.Entries().empty());
    size_t count = 0;
    periods.Each(nullptr, [&](const PeriodFigures&) { ++count; });
    EXPECT_EQ(count, 0u);
}

} // namespace

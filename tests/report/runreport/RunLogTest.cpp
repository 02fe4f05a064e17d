// SPDX-License-Identifier: MIT
// The window's run log: saved as JSON it is what ddsstream --json writes
// for the same frames, and as CSV one line per period.
#include "report/runreport/RunLog.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include <sstream>
#include <vector>

namespace {

struct Frame {
    uint32_t Interval, Status, Words;
};

// 0.1 s periods: two frames in the first, a failed one and a 0.25 s frame
// that leaves period 2 empty, then a short frame in period 3.
const std::vector<Frame> Frames{{400'000, 0, FrameWords},
                                {500'000, 0, FrameWords},
                                {300'000, 1007, 0},
                                {2'500'000, 0, FrameWords},
                                {600'000, ShortFrameBase + 100, 100}};

RunHeader Header()
{
    RunHeader header;
    header.Device = 2;
    header.BoardText = "2: Board[0610]";
    header.Name = "Board";
    header.ProductId = 0x610;
    header.ClockKhz = 40000;
    header.PatternFile = "DDS.txt";
    header.PatternWords = 1024;
    return header;
}

RunLog LogOf(const std::vector<Frame>& frames)
{
    RunLog log;
    log.Start(Header());
    for (const Frame& frame : frames)
        log.Record(frame.Interval, frame.Status, frame.Words);
    return log;
}

// What ddsstream --json writes for the same frames and header.
std::string DdsStreamJson(const std::vector<Frame>& frames)
{
    RunHeader header = Header();
    header.PeriodTicks = RunLog::PeriodTicks;
    std::ostringstream out;
    const auto report = MakeRunReport(ReportForm::Json, false, ".", out);
    RunStatistics statistics(header.PeriodTicks);
    report->Start(header);
    const auto period = [&](const PeriodFigures& p) { report->Period(p); };
    for (const Frame& frame : frames)
        statistics.Record(frame.Interval, frame.Status, frame.Words, period);
    statistics.Finish(period);
    report->Summary(statistics);
    return out.str();
}

TEST(RunLog, JsonIsWhatDdsStreamWritesAtEveryStep)
{
    for (size_t count = 0; count <= Frames.size(); ++count) {
        const std::vector<Frame> first(Frames.begin(), Frames.begin() + long(count));
        EXPECT_EQ(JsonLog(LogOf(first)), DdsStreamJson(first)) << count << " frames";
    }
}

TEST(RunLog, CsvHasALinePerPeriod)
{
    EXPECT_EQ(CsvPeriodLog(LogOf(Frames)),
              "period,start,end,frames,words,words_per_second,failed,short,interval_min,"
              "interval_max\n"
              "0,0.0000000,0.1000000,2,61440,614400,0,0,0.0400000,0.0500000\n"
              "1,0.1000000,0.2000000,1,0,0,1,0,0.0300000,0.0300000\n"
              "2,0.2000000,0.3000000,0,0,0,0,0,,\n"
              // Each rate over its frames' span: the 0.25 s frame began at
              // 0.12 s, the last one at 0.37 s.
              "3,0.3000000,0.4000000,1,30720,109714,0,0,0.2500000,0.2500000\n"
              "4,0.4000000,0.4300000,1,100,1667,0,1,0.0600000,0.0600000\n");
}

TEST(RunLog, StartForgetsTheRunBefore)
{
    RunLog log = LogOf(Frames);
    const uint64_t before = log.Version();
    log.Start(Header());
    EXPECT_NE(log.Version(), before);
    EXPECT_EQ(log.Statistics().Frames(), 0u);
    EXPECT_TRUE(log.Periods().empty());
    EXPECT_TRUE(log.Rates().Points().empty());
    EXPECT_EQ(log.Header().PeriodTicks, RunLog::PeriodTicks);
    EXPECT_EQ(CsvPeriodLog(log), CsvPeriodHeading());
}

// The figures of every period a log would save, the one in progress last.
struct Saved {
    uint64_t Periods = 0, Frames = 0, Words = 0, Failed = 0, Short = 0;
    uint32_t MinInterval = UINT32_MAX, MaxInterval = 0;
    int64_t End = 0;
};

Saved SavedOf(const RunLog& log)
{
    Saved saved;
    RunStatistics now = log.Statistics();
    std::optional<PeriodFigures> last;
    now.Finish([&](const PeriodFigures& period) { last = period; });
    log.PeriodsHeld().Each(last ? &*last : nullptr, [&](const PeriodFigures& period) {
        EXPECT_EQ(period.Index, saved.Periods);
        EXPECT_EQ(period.StartTicks, saved.End);
        ++saved.Periods;
        saved.Frames += period.Frames;
        saved.Words += period.Words;
        saved.Failed += period.Failed;
        saved.Short += period.Short;
        if (period.Frames != 0) {
            saved.MinInterval = std::min(saved.MinInterval, period.MinInterval);
            saved.MaxInterval = std::max(saved.MaxInterval, period.MaxInterval);
        }
        saved.End = period.EndTicks;
    });
    return saved;
}

// A week at 0.1 s a frame, fed to the log as the window feeds it: the
// periods stay within 2^18 entries, under 20 MB, merged to 3.2 s, and every
// count adds up to the run's.
TEST(RunLog, AWeekStaysUnder20MegabytesWithExactTotals)
{
    constexpr uint64_t WeekFrames = 7ull * 24 * 3600 * 10;
    const uint32_t intervals[] = {700'000, 1'300'000, 1'000'000};
    RunLog log;
    log.Start(Header());
    size_t most = 0;
    for (uint64_t frame = 0; frame < WeekFrames; ++frame) {
        const bool failed = frame % 1000 == 999;
        const bool isShort = frame % 5000 == 17;
        log.Record(intervals[frame % 3],
                   failed    ? 1007
                   : isShort ? ShortFrameBase + 100
                             : 0,
                   failed    ? 0
                   : isShort ? 100
                             : FrameWords);
        most = std::max(most, log.Periods().size());
    }
    EXPECT_LE(most, MergedPeriods::DefaultMaxEntries);
    EXPECT_LT(most * sizeof(PeriodFigures), 20'000'000u);
    EXPECT_EQ(log.PeriodsHeld().PeriodTicks(), 32 * RunLog::PeriodTicks);

    const RunStatistics& statistics = log.Statistics();
    const Saved saved = SavedOf(log);
    EXPECT_EQ(saved.Frames, WeekFrames);
    EXPECT_EQ(saved.Frames, statistics.Frames());
    EXPECT_EQ(saved.Words, statistics.Words());
    EXPECT_EQ(saved.Failed, statistics.Failed());
    EXPECT_EQ(saved.Short, statistics.Short());
    EXPECT_EQ(saved.MinInterval, statistics.Intervals().Min());
    EXPECT_EQ(saved.MaxInterval, statistics.Intervals().Max());
    EXPECT_EQ(saved.End, statistics.RunTicks());
    EXPECT_EQ(saved.Periods,
              (statistics.RunTicks() + 32 * RunLog::PeriodTicks - 1) / (32 * RunLog::PeriodTicks));
}

struct StallCase {
    size_t MaxPeriods;
    uint64_t FramesBefore;
};

class RunLogStall : public testing::TestWithParam<StallCase> {};

// A frame that took 429.5 s (the longest interval a report can carry)
// adds three entries at most, whether the periods are merged or not: the
// period it ended the one before in, the 4294 periods without a frame as
// one, and the period it ends in.
TEST_P(RunLogStall, AddsOnlyAFewEntries)
{
    RunLog log(GetParam().MaxPeriods);
    log.Start(Header());
    for (uint64_t frame = 0; frame < GetParam().FramesBefore; ++frame)
        log.Record(1'000'000, 0, FrameWords);
    const size_t before = log.Periods().size();
    log.Record(IntervalTooLong, 0, FrameWords);
    log.Record(1'000'000, 0, FrameWords);
    EXPECT_LE(log.Periods().size(), before + 3);
    const Saved saved = SavedOf(log);
    EXPECT_EQ(saved.Frames, GetParam().FramesBefore + 2);
    EXPECT_EQ(saved.MaxInterval, IntervalTooLong);
    EXPECT_EQ(saved.End, log.Statistics().RunTicks());
}

INSTANTIATE_TEST_SUITE_P(Logs, RunLogStall,
                         testing::Values(StallCase{MergedPeriods::DefaultMaxEntries, 10},
                                         StallCase{MergedPeriods::DefaultMaxEntries, 0},
                                         StallCase{16, 100}, StallCase{16, 1000}));

// Past its limit the saved log says how long its periods are: JSON in the
// start object's report_interval, CSV in a comment line before the heading.
TEST(RunLog, SavedLogStatesTheLengthOfItsPeriods)
{
    RunLog log(8);
    log.Start(Header());
    for (int frame = 0; frame < 100; ++frame)
        log.Record(1'000'000, 0, FrameWords);
    ASSERT_EQ(log.PeriodsHeld().PeriodTicks(), 16 * RunLog::PeriodTicks);

    std::istringstream json(JsonLog(log));
    std::string line;
    std::getline(json, line);
    const nlohmann::json start = nlohmann::json::parse(line);
    EXPECT_EQ(start["type"], "start");
    EXPECT_EQ(start["report_interval"], 1.6);
    uint64_t frames = 0;
    std::vector<std::pair<double, double>> spans;
    while (std::getline(json, line)) {
        const nlohmann::json object = nlohmann::json::parse(line);
        if (object["type"] != "interval")
            break;
        frames += object["frames"].get<uint64_t>();
        spans.emplace_back(object["start"].get<double>(), object["end"].get<double>());
    }
    EXPECT_EQ(frames, 100u);
    ASSERT_EQ(spans.size(), 7u); // six of 1.6 s, then 0.4 s
    EXPECT_EQ(spans[1], std::make_pair(1.6, 3.2));
    EXPECT_EQ(spans[6], std::make_pair(9.6, 10.0));

    const std::string csv = CsvPeriodLog(log);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "# periods of 1.6000000 s\n");
    EXPECT_NE(csv.find("\n" + CsvPeriodHeading() + "0,0.0000000,1.6000000,16,"), std::string::npos)
        << csv;
}

} // namespace

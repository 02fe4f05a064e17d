// SPDX-License-Identifier: MIT
// The window's run log: saved as JSON it is what ddsstream --json writes
// for the same frames, and as CSV one line per period.
#include "tools/runreport/RunLog.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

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

} // namespace

// SPDX-License-Identifier: MIT
#include "tools/runreport/RunLog.h"

// Keeps a run's header, statistics and finished periods, and writes them out as JSON or CSV text.
// Start must come before Record, because it creates the statistics that Record feeds; these hand
// each finished period to AddPeriod. Start and Record both raise the version.
void RunLog::Start(const RunHeader& header)
{
    header_ = header;
    // The log's own period replaces the caller's, so the header agrees with the statistics created
    // next.
    header_.PeriodTicks = PeriodTicks;
    statistics_.emplace(PeriodTicks);
    periods_.clear();
    rates_.Clear();
    ++version_;
}

void RunLog::Record(uint32_t Interval, uint32_t Status, uint32_t Words)
{
    statistics_->Record(Interval, Status, Words,
                        [this](const PeriodFigures& period) { AddPeriod(period); });
    ++version_;
}

void RunLog::AddPeriod(const PeriodFigures& period)
{
    periods_.push_back(period);
    rates_.Add(period);
}

namespace {

// The periods a log holds, then the one in progress, as ddsstream ends a
// run with it.
template <typename OnPeriod>
void EachPeriod(const RunLog& log, OnPeriod&& onPeriod)
{
    for (const PeriodFigures& period : log.Periods())
        onPeriod(period);
    // Finishing a copy reports the unfinished period while the log itself can go on recording.
    RunStatistics now = log.Statistics();
    now.Finish(onPeriod);
}

} // namespace

std::string JsonLog(const RunLog& log)
{
    std::string text = JsonStart(log.Header());
    EachPeriod(log, [&](const PeriodFigures& period) { text += JsonPeriod(period); });
    return text + JsonSummary(log.Statistics());
}

std::string CsvPeriodLog(const RunLog& log)
{
    std::string text = CsvPeriodHeading();
    EachPeriod(log, [&](const PeriodFigures& period) { text += CsvPeriod(period); });
    return text;
}

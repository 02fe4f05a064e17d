// SPDX-License-Identifier: MIT
#include "report/runreport/RunLog.h"

#include <optional>

// Collects a run's periods and rates as frames are recorded, and renders them as JSON or CSV.
// Start must come first, since it creates the statistics; Record then passes each ended period to
// AddPeriod, which feeds both the bounded list and the rate series. The two writers walk the held
// periods and the unfinished one through EachPeriod.
void RunLog::Start(const RunHeader& header)
{
    header_ = header;
    // The log keeps its own 100 ms periods, whatever interval the caller's header names.
    header_.PeriodTicks = PeriodTicks;
    statistics_.emplace(PeriodTicks);
    periods_.Clear();
    rates_.Clear();
    ++version_;
}

void RunLog::Record(uint32_t Interval, uint32_t Status, uint32_t Words)
{
    Record(Interval, Status, Words, [](const PeriodFigures&) {});
}

void RunLog::AddPeriod(const PeriodFigures& period)
{
    periods_.Add(period);
    rates_.Add(period);
}

namespace {

// The periods a log holds, then the one in progress, as ddsstream ends a
// run with it.
template <typename OnPeriod>
void EachPeriod(const RunLog& log, OnPeriod&& onPeriod)
{
    RunStatistics now = log.Statistics();
    std::optional<PeriodFigures> last;
    now.Finish([&](const PeriodFigures& period) { last = period; });
    // Null when no frame has ended in the period in progress.
    log.PeriodsHeld().Each(last ? &*last : nullptr, onPeriod);
}

} // namespace

std::string JsonLog(const RunLog& log)
{
    RunHeader header = log.Header();
    // Merging in pairs doubles the length: after one merge report_interval is 0.2, not 0.1.
    header.PeriodTicks = log.PeriodsHeld().PeriodTicks();
    std::string text = JsonStart(header);
    EachPeriod(log, [&](const PeriodFigures& period) { text += JsonPeriod(period); });
    return text + JsonSummary(log.Statistics(), std::nullopt, log.Header().ClockKhz);
}

std::string CsvPeriodLog(const RunLog& log)
{
    std::string text;
    if (log.PeriodsHeld().PeriodTicks() != RunLog::PeriodTicks)
        text = CsvPeriodComment(log.PeriodsHeld().PeriodTicks());
    text += CsvPeriodHeading();
    EachPeriod(log, [&](const PeriodFigures& period) { text += CsvPeriod(period); });
    return text;
}

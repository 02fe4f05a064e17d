// SPDX-License-Identifier: MIT
// A run as the window keeps it for its statistics and its saved log: what
// the run was about, its statistics over periods of 100 ms, every period,
// and the words per second as a series short enough to draw. Plain C++;
// the thread that handles the frame reports owns it.
#pragma once

#include "run/RateSeries.h"
#include "run/RunStatistics.h"
#include "tools/runreport/RunReport.h"

#include <deque>
#include <optional>
#include <string>

class RunLog {
public:
    static constexpr int64_t PeriodTicks = TicksPerSecond / 10;

    // Owner's thread (all below). Forgets the run before.
    void Start(const RunHeader& header);
    // Once per frame report, in order, after Start: O(1), allocating only
    // for the list of periods, once per period at most. Reports that come
    // after the run's Stop still belong to it, up to the next Start.
    void Record(uint32_t Interval, uint32_t Status, uint32_t Words);

    // True from the first Start on.
    bool Started() const { return statistics_.has_value(); }
    const RunHeader& Header() const { return header_; }
    // Only once Started().
    const RunStatistics& Statistics() const { return *statistics_; }
    // Every period that has ended, oldest first; the one in progress is
    // only in Statistics(). A deque, so that a long run's list grows by
    // small blocks, never copied to a larger one: its memory stays that of
    // the periods themselves (72 bytes each) and is given back at Start.
    const std::deque<PeriodFigures>& Periods() const { return periods_; }
    const RateSeries& Rates() const { return rates_; }
    // Changes with every Start and Record: a viewer redraws only
    // when it differs from the one it drew.
    uint64_t Version() const { return version_; }

private:
    void AddPeriod(const PeriodFigures& period);

    RunHeader header_;
    std::optional<RunStatistics> statistics_;
    std::deque<PeriodFigures> periods_;
    RateSeries rates_;
    uint64_t version_ = 0;
};

// Any thread, on a log the caller does not change meanwhile; only for a
// Started() log. The period in progress comes last, cut at the last frame.
// The log as `ddsstream --json` writes it: the start object, one interval
// object per period, the summary.
std::string JsonLog(const RunLog& log);
// The periods as CSV: a heading, then one line per period, seconds as the
// exact decimals of the ticks, the intervals empty for a period without
// frames.
std::string CsvPeriodHeading();
std::string CsvPeriod(const PeriodFigures& period);
std::string CsvPeriodLog(const RunLog& log);

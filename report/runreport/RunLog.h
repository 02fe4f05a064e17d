// SPDX-License-Identifier: MIT
// A run as the window keeps it for its statistics and its saved log: what
// the run was about, its statistics over periods of 100 ms, its periods in
// bounded memory (merged in pairs past 2^18 of them, a stretch without
// frames as one), and the words per second as a series short enough to
// draw. Plain C++; the thread that handles the frame reports owns it.
#pragma once

#include "report/runreport/RunRecorder.h"
#include "report/runreport/RunReport.h"
#include "run/MergedPeriods.h"
#include "run/RateSeries.h"
#include "run/RunStatistics.h"

#include <deque>
#include <optional>
#include <string>

class RunLog final : public RunRecorder {
public:
    static constexpr int64_t PeriodTicks = platform::TicksPerSecond / 10;

    // Any thread, the owner's from then on. Holds at most maxPeriods
    // periods (MergedPeriods).
    explicit RunLog(size_t maxPeriods = MergedPeriods::DefaultMaxEntries)
        : periods_(PeriodTicks, maxPeriods)
    {
    }

    // Owner's thread (all below). Forgets the run before.
    void Start(const RunHeader& header) override;
    // The recorder's Record and Finish, as the run controller feeds them.
    void Record(const FrameReport& report, const OnPeriod& onPeriod) override
    {
        Record(report.Interval, report.Status, report.Words, onPeriod);
    }
    void Finish(const OnPeriod& onPeriod) const override { statistics_->Finish(onPeriod); }
    // Once per frame report, in order, after Start: amortised O(1) (past
    // 2^18 periods a merge goes once over them, halving them), allocating
    // only for the list of periods, once per period at most. Reports that come
    // after the run's Stop still belong to it, up to the next Start.
    void Record(uint32_t Interval, uint32_t Status, uint32_t Words);
    // As Record, also handing each period that ended to onPeriod(const
    // PeriodFigures&), oldest first, as RunStatistics::Record does.
    template <typename OnPeriod>
    void Record(uint32_t Interval, uint32_t Status, uint32_t Words, OnPeriod&& onPeriod)
    {
        statistics_->Record(Interval, Status, Words, [&](const PeriodFigures& period) {
            AddPeriod(period);
            onPeriod(period);
        });
        ++version_;
    }

    // True from the first Start on.
    bool Started() const override { return statistics_.has_value(); }
    const RunHeader& Header() const { return header_; }
    // Only once Started().
    const RunStatistics& Statistics() const override { return *statistics_; }
    // The periods that have ended, oldest first, as MergedPeriods holds
    // them: 0.1 s each until the run passes 2^18 of them, then merged in
    // pairs (PeriodsHeld().PeriodTicks() says how long they are), a stretch
    // without frames as one; the one in progress is only in Statistics().
    // A deque, so that a long run's list grows by small blocks, never copied
    // to a larger one: at most 18 MiB (72 bytes a period), given back at
    // Start.
    const std::deque<PeriodFigures>& Periods() const { return periods_.Entries(); }
    const MergedPeriods& PeriodsHeld() const { return periods_; }
    const RateSeries& Rates() const { return rates_; }
    // Changes with every Start and Record: a viewer redraws only
    // when it differs from the one it drew.
    uint64_t Version() const { return version_; }

private:
    void AddPeriod(const PeriodFigures& period);

    RunHeader header_;
    std::optional<RunStatistics> statistics_;
    MergedPeriods periods_;
    RateSeries rates_;
    uint64_t version_ = 0;
};

// Any thread, on a log the caller does not change meanwhile; only for a
// Started() log. The period in progress comes last, cut at the last frame.
// The log as `ddsstream --json` writes it: the start object (its
// report_interval the length of the periods held), one interval object per
// period held, the summary.
std::string JsonLog(const RunLog& log);
// The periods as CSV: a heading, then one line per period held, numbered
// from 0, seconds as the exact decimals of the ticks, the intervals empty
// for a period without frames. Periods merged to more than 0.1 s are said
// so in a comment line before the heading: "# periods of 3.2000000 s".
std::string CsvPeriodHeading();
std::string CsvPeriodComment(int64_t periodTicks);
std::string CsvPeriod(const PeriodFigures& period);
std::string CsvPeriodLog(const RunLog& log);

// SPDX-License-Identifier: MIT
// What records a run's reports, fed by the run controller report by report:
// the statistics alone (StatisticsRecorder: ddsstream, a script), or the
// window's run log (RunLog), which keeps the periods and a rate series too.
// Plain C++; the thread that handles the reports owns it.
#pragma once

#include "report/runreport/RunReport.h"
#include "run/ReportQueue.h"
#include "run/RunStatistics.h"

#include <functional>
#include <optional>

class RunRecorder {
public:
    using OnPeriod = std::function<void(const PeriodFigures&)>;

    virtual ~RunRecorder() = default;

    // Owner's thread (all below). A run begins: what was recorded before
    // is forgotten.
    virtual void Start(const RunHeader& header) = 0;
    // One frame's report, in order, after Start; hands each period that
    // ended before the frame's end to onPeriod, oldest first.
    virtual void Record(const FrameReport& report, const OnPeriod& onPeriod) = 0;
    // After the run's last report: hands the period in progress, cut at the
    // run's end, to onPeriod, if a frame ended within it.
    virtual void Finish(const OnPeriod& onPeriod) const = 0;
    // True from the first Start on.
    virtual bool Started() const = 0;
    // Only once Started().
    virtual const RunStatistics& Statistics() const = 0;
};

// The run's statistics, in periods of the header's PeriodTicks.
class StatisticsRecorder final : public RunRecorder {
public:
    void Start(const RunHeader& header) override { statistics_.emplace(header.PeriodTicks); }
    void Record(const FrameReport& report, const OnPeriod& onPeriod) override
    {
        statistics_->Record(report.Interval, report.Status, report.Words, onPeriod);
    }
    void Finish(const OnPeriod& onPeriod) const override { statistics_->Finish(onPeriod); }
    bool Started() const override { return statistics_.has_value(); }
    const RunStatistics& Statistics() const override { return *statistics_; }

private:
    std::optional<RunStatistics> statistics_;
};

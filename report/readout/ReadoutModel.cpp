// SPDX-License-Identifier: MIT
#include "report/readout/ReadoutModel.h"

#include "report/readout/ReadoutTexts.h"
#include "report/readout/RateScale.h"

#include <string>

void ReadoutModel::SetTimerFrequency(int64_t ticksPerSecond)
{
    TimerFrequency = ticksPerSecond;
    RateScale = ComputeRateScale(TimerFrequency);
}

void ReadoutModel::AddReport(const FrameReport& report)
{
    if (report.Status != 0)
        status_ = report.Status;
    const uint32_t ticks = ReadoutTicks(report.Interval);
    ticks_ = ticks;
    ReadoutSmoothing state{FirstReport, SmoothedInterval};
    if (AdvanceSmoothing(ticks, state))
        smoothedInterval_ = state.SmoothedInterval;
    FirstReport = state.FirstReport;
    SmoothedInterval = state.SmoothedInterval;
}

PendingReadouts ReadoutModel::TakeTexts(std::string_view decimalSeparator)
{
    PendingReadouts texts;
    if (status_)
        texts.Title = std::to_string(*status_);
    if (ticks_) {
        texts.Throughput = ThroughputText(RateScale, *ticks_);
        texts.Interval = IntervalText(*ticks_, TimerFrequency, decimalSeparator);
    }
    if (smoothedInterval_) {
        texts.SmoothedThroughput = SmoothedThroughputText(RateScale, *smoothedInterval_);
        texts.SmoothedInterval =
            SmoothedIntervalText(*smoothedInterval_, TimerFrequency, decimalSeparator);
    }
    status_.reset();
    ticks_.reset();
    smoothedInterval_.reset();
    return texts;
}

// SPDX-License-Identifier: MIT
#include "readouts/ReadoutModel.h"

#include "report/readout/ReadoutTexts.h"
#include "report/readout/RateScale.h"

#include <string>

void TReadoutModel::SetTimerFrequency(int64_t ticksPerSecond)
{
    TimerFrequency = ticksPerSecond;
    // The scale is derived from the frequency, and TakeTexts uses both, so they must change
    // together.
    RateScale = ComputeRateScale(TimerFrequency);
}

void TReadoutModel::AddReport(const FrameReport& report)
{
    if (report.Status != 0)
        status_ = report.Status;
    const uint32_t ticks = ReadoutTicks(report.Interval);
    ticks_ = ticks;
    // The smoothing advances on a copy that is written back below even when AdvanceSmoothing
    // returns false; the result only decides whether a smoothed text becomes pending.
    ReadoutSmoothing state{FirstReport, SmoothedInterval};
    if (AdvanceSmoothing(ticks, state))
        smoothedInterval_ = state.SmoothedInterval;
    FirstReport = state.FirstReport;
    SmoothedInterval = state.SmoothedInterval;
}

PendingReadouts TReadoutModel::TakeTexts(std::string_view decimalSeparator)
{
    PendingReadouts texts;
    if (status_)
        texts.Title = std::to_string(*status_);
    if (ticks_) {
        texts.RepLabel0 = ThroughputText(RateScale, *ticks_);
        texts.RepLabel2 = IntervalText(*ticks_, TimerFrequency, decimalSeparator);
    }
    // Tested apart from ticks_, since a report can leave a plain interval without a smoothed one;
    // then only RepLabel0 and RepLabel2 get texts.
    if (smoothedInterval_) {
        texts.RepLabel1 = SmoothedThroughputText(RateScale, *smoothedInterval_);
        texts.RepLabel3 =
            SmoothedIntervalText(*smoothedInterval_, TimerFrequency, decimalSeparator);
    }
    status_.reset();
    ticks_.reset();
    smoothedInterval_.reset();
    return texts;
}

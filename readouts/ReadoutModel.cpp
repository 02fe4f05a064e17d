// SPDX-License-Identifier: MIT
#include "readouts/ReadoutModel.h"

#include "report/readout/ReadoutTexts.h"
#include "report/readout/RateScale.h"

#include <utility>

void TReadoutModel::SetTimerFrequency(int64_t ticksPerSecond)
{
    TimerFrequency = ticksPerSecond;
    RateScale = ComputeRateScale(TimerFrequency);
}

void TReadoutModel::AddReport(const FrameReport& report, std::string_view decimalSeparator)
{
    ReadoutSmoothing state{FirstReport, SmoothedInterval};
    ReportTexts texts = MakeReadoutTexts(report.Interval, report.Status, TimerFrequency, RateScale,
                                         decimalSeparator, state);
    FirstReport = state.FirstReport;
    SmoothedInterval = state.SmoothedInterval;
    if (texts.Title)
        pending_.Title = std::move(texts.Title);
    pending_.RepLabel0 = std::move(texts.RepLabel0);
    pending_.RepLabel2 = std::move(texts.RepLabel2);
    if (texts.RepLabel1)
        pending_.RepLabel1 = std::move(texts.RepLabel1);
    if (texts.RepLabel3)
        pending_.RepLabel3 = std::move(texts.RepLabel3);
}

PendingReadouts TReadoutModel::TakeTexts()
{
    return std::exchange(pending_, PendingReadouts());
}

// SPDX-License-Identifier: MIT
// Turning each frame report into the throughput and interval read-outs.
#include <QLabel>

#include "app/locale/DecimalSeparator.h"
#include "app/MainForm.h"
#include "report/readout/FrameReport.h"

void TMainForm::WMFrameDone(const FrameReport& Report)
{
    TakeFrameReport(Report);
    ShowReadouts();
}

void TMainForm::TakeFrameReport(const FrameReport& Report)
{
    ReportState state{unit_.FirstReport, unit_.SmoothedInterval};
    ReportTexts texts = HandleFrameReport(Report.Interval, Report.Status, unit_.TimerFrequency,
                                          unit_.RateScale, DecimalSeparator(), state);
    unit_.FirstReport = state.FirstReport;
    unit_.SmoothedInterval = state.SmoothedInterval;
    run_.Record(Report);

    // A later text replaces an earlier one; an absent text leaves it, just
    // as the labels would keep their text.
    if (texts.Title)
        Readouts.Title = std::move(texts.Title);
    Readouts.RepLabel0 = std::move(texts.RepLabel0);
    Readouts.RepLabel2 = std::move(texts.RepLabel2);
    if (texts.RepLabel1)
        Readouts.RepLabel1 = std::move(texts.RepLabel1);
    if (texts.RepLabel3)
        Readouts.RepLabel3 = std::move(texts.RepLabel3);
}

void TMainForm::ShowReadouts()
{
    // Both setters return at once when the text is what they already show.
    if (Readouts.Title)
        setWindowTitle(QString::fromStdString(*Readouts.Title));
    const std::pair<std::optional<std::string>*, QLabel*> labels[] = {
        {&Readouts.RepLabel0, RepLabel0},
        {&Readouts.RepLabel2, RepLabel2},
        {&Readouts.RepLabel1, RepLabel1},
        {&Readouts.RepLabel3, RepLabel3},
    };
    for (const auto& [text, label] : labels)
        if (*text)
            label->setText(QString::fromStdString(**text));
    Readouts = PendingReadouts();
}

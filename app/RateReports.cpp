// SPDX-License-Identifier: MIT
// Turning each frame report into the throughput and interval read-outs.
#include <QLabel>

#include "app/locale/DecimalSeparator.h"
#include "app/MainForm.h"

void TMainForm::WMFrameDone(const FrameReport& Report)
{
    TakeFrameReport(Report);
    ShowReadouts();
}

void TMainForm::TakeFrameReport(const FrameReport& Report)
{
    readouts_.AddReport(Report);
}

void TMainForm::ShowReadouts()
{
    const PendingReadouts texts = readouts_.TakeTexts(DecimalSeparator());
    // Both setters return at once when the text is what they already show.
    if (texts.Title)
        setWindowTitle(QString::fromStdString(*texts.Title));
    const std::pair<const std::optional<std::string>*, QLabel*> labels[] = {
        {&texts.Throughput, RepLabel0},
        {&texts.Interval, RepLabel2},
        {&texts.SmoothedThroughput, RepLabel1},
        {&texts.SmoothedInterval, RepLabel3},
    };
    for (const auto& [text, label] : labels)
        if (*text)
            label->setText(QString::fromStdString(**text));
}

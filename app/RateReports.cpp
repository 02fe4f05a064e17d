// SPDX-License-Identifier: MIT
// Turning each frame report into the throughput and interval read-outs.
#include <QLabel>
#include <QLocale>

#include "app/MainForm.h"
#include "app/readout/FormatG8.h"
#include "app/readout/FrameReport.h"

namespace {

// The user's decimal symbol in UTF-8, whatever single character it is; a
// full stop when it is empty or longer. Asked for every report on the main
// thread, so the conversion is redone only when the locale's symbol changes.
const std::string& DecimalSeparator()
{
    static QString symbol; // empty, and so the full stop
    static std::string separator = DecimalSymbol({});
    if (const QString current = QLocale().decimalPoint(); current != symbol) {
        symbol = current;
        separator = DecimalSymbol(current.toStdString());
    }
    return separator;
}

} // namespace

void TMainForm::WMFrameDone(const platform::PostedMessage& Message)
{
    TakeFrameReport(Message);
    ShowReadouts();
}

void TMainForm::TakeFrameReport(const platform::PostedMessage& Message)
{
    ReportState state{unit_.FirstReport, unit_.SmoothedInterval};
    ReportTexts texts = HandleFrameReport(Message.WParam, Message.LParam, unit_.TimerFrequency,
                                          unit_.RateScale, DecimalSeparator(), state);
    unit_.FirstReport = state.FirstReport;
    unit_.SmoothedInterval = state.SmoothedInterval;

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

// Turning each frame report into the throughput and interval read-outs.
#include <QLabel>
#include <QLocale>

#include "app/MainForm.h"
#include "app/MainUnit.h"
#include "app/readout/FrameReport.h"

namespace {

// The user's decimal symbol; a full stop where the locale offers no single
// plain character for it.
char DecimalSeparator()
{
    const QString symbol = QLocale().decimalPoint();
    if (symbol.size() == 1 && symbol.front().unicode() > 32 && symbol.front().unicode() < 127)
        return char(symbol.front().unicode());
    return '.';
}

} // namespace

void TMainForm::WMFrameDone(const platform::PostedMessage &Message)
{
    ReportState state{FirstReport, SmoothedInterval};
    const ReportTexts texts = HandleFrameReport(Message.WParam, Message.LParam, TimerFrequency,
                                                RateScale, DecimalSeparator(), state);
    FirstReport = state.FirstReport;
    SmoothedInterval = state.SmoothedInterval;

    if (texts.Title)
        setWindowTitle(QString::fromStdString(*texts.Title));
    RepLabel0->setText(QString::fromStdString(texts.RepLabel0));
    RepLabel2->setText(QString::fromStdString(texts.RepLabel2));
    if (texts.RepLabel1)
        RepLabel1->setText(QString::fromStdString(*texts.RepLabel1));
    if (texts.RepLabel3)
        RepLabel3->setText(QString::fromStdString(*texts.RepLabel3));
}

// Starting and ending a run: the window's states and status lines around the
// run session's steps.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include "app/MainForm.h"
#include "app/MessageBox.h"

namespace {

// Why no run can start in the current state, or an empty text when one can.
QString WhyNoRunCanStart(const TMainUnit& unit)
{
    if (unit.TimerFrequency <= 0)
        return QStringLiteral(
            "Start-up did not complete: the pattern file DDS.txt could not be loaded. "
            "Correct DDS.txt in the working folder and start the program again.");
    if (unit.Pattern.empty())
        return QStringLiteral("The pattern table is empty: DDS.txt holds no words. "
                              "Put at least one word into DDS.txt and start the program again.");
    return QString();
}

} // namespace

void TMainForm::StartButtonClick(QObject*)
{
    if (unit_.DeviceIndex == -1) {
        MessageBox(this, QStringLiteral("Please select a board(on the left) first."),
                   QStringLiteral("No Selection"), QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    if (const QString why = WhyNoRunCanStart(unit_); !why.isEmpty()) {
        MessageBox(this, why, QStringLiteral("Cannot Start"), QMessageBox::Warning,
                   QMessageBox::Ok);
        return;
    }
    Log(QStringLiteral("Starting output..."));
    SetRunControlsEnabled(false);
    for (QLabel* readout : {RepLabel0, RepLabel1, RepLabel2, RepLabel3, RepLabel4})
        readout->clear();

    RunSettings settings;
    settings.DeviceIndex = unit_.DeviceIndex;
    settings.ClockHz = double(int32_t(WriteClockTrack->value() * 1000));
    settings.Limit.StopAtLimit = StopCheck->isChecked();
    unit_.FirstReport = true;
    run_ = std::make_unique<RunSession>(unit_.Pattern, settings, outlet_);
    run_->Start();

    StopButton->setEnabled(true);
    Log(QStringLiteral("Started."));
}

void TMainForm::StopButtonClick(QObject*)
{
    TakeHeldBackReports();
    if (!StopButton->isEnabled())
        return;
    Log(QStringLiteral("Stopping..."));
    StopButton->setEnabled(false);

    run_->Stop([this](StopStep step) {
        switch (step) {
        case StopStep::StreamThread:
            Log(QStringLiteral("Stopping stream thread..."));
            break;
        case StopStep::WriteThread:
            Log(QStringLiteral("Stopping write thread..."));
            break;
        case StopStep::ReadThread:
            Log(QStringLiteral("Stopping read thread..."));
            break;
        }
    });
    run_.reset();

    setWindowTitle(QString());
    SetRunControlsEnabled(true);
    Log(QStringLiteral("Stopped."));
}
void TMainForm::WMStreamDone(const platform::PostedMessage&)
{
    StopButton->click();
}

void TMainForm::FormCloseQuery(QObject*, bool& CanClose)
{
    TakeHeldBackReports();
    if (!StopButton->isEnabled())
        return;
    switch (MessageBox(this, QStringLiteral("Stop before closing?"), QStringLiteral("Stop?"),
                       QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        StopButton->click();
        CanClose = true;
        break;
    case QMessageBox::No:
        CanClose = true;
        break;
    default:
        CanClose = false;
        break;
    }
}

// Closing without Stop leaves the board as it is, but the workers must end
// before the queues, the pattern table and this window go away.
void TMainForm::EndWorkers()
{
    run_.reset();
}

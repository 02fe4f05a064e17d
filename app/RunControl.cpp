// SPDX-License-Identifier: MIT
// Starting and ending a run: the window's states and status lines around the
// run session's steps.
#include <algorithm>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>

#include "app/MainForm.h"
#include "app/MessageBox.h"
#include "run/BoardLock.h"
#include "run/ClockRate.h"
#include "run/StopWait.h"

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

// Stop's wait for the frame in transfer. Frames normally come back within
// milliseconds (30.72 ms at 1000 kHz), and for those Stop runs through
// without the event loop, as it always has.
constexpr std::chrono::milliseconds QuietWait{50};
// Longer waits run the event loop and look this often whether the stream
// thread has ended.
constexpr int StreamEndPollMs = 5;

} // namespace

void TMainForm::StartButtonClick(QObject*)
{
    // The last run's reports that still wait (the timer or the event loop
    // had not come to them yet) belong to it, not to the run started here.
    DispatchReports();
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
    // Another program streaming to the board: no run, and nothing changes.
    std::optional<BoardLock> lock;
    try {
        lock.emplace(BoardLock::Take(unit_.DeviceIndex));
    } catch (const BoardInUse& inUse) {
        QString text = QString::fromStdString(inUse.what());
        text[0] = text[0].toUpper();
        MessageBox(this, text + QLatin1Char('.'), QStringLiteral("Cannot Start"),
                   QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    Log(QStringLiteral("Starting output..."));
    SetRunControlsEnabled(false);
    for (QLabel* readout : {RepLabel0, RepLabel1, RepLabel2, RepLabel3, RepLabel4})
        readout->clear();

    RunSettings settings;
    settings.DeviceIndex = unit_.DeviceIndex;
    settings.ClockHz = ClockHzOfKhz(uint32_t(WriteClockTrack->value()));
    settings.Limit.StopAtLimit = StopCheck->isChecked();
    unit_.FirstReport = true;
    runLog_.Start(CurrentRunHeader());
    run_ = std::make_unique<RunSession>(unit_.Pattern, settings, reports_);
    run_->HoldBoardLock(std::move(*lock));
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

    const auto logStep = [this](StopStep step) {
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
    };
    // Closed while the board still held the frame: nothing more may reach
    // the board, and the program ends without this run.
    if (!run_->Stop(logStep, [this] { return WaitForFrameInTransfer(); }))
        return;
    run_.reset();

    setWindowTitle(QString());
    SetRunControlsEnabled(true);
    Log(QStringLiteral("Stopped."));
}

// A board may hold the frame in transfer for long (a slow clock, an external
// clock that is not connected), so after a quiet moment Stop waits with the
// event loop running: the window keeps painting and can be closed, which
// ends the wait. Reports stay queued until Stop has ended, as in a quick
// Stop, so a failed last frame still shows in the title that Stop clears.
// Returns false when the window was closed (or the program told to quit)
// before the frame came back.
bool TMainForm::WaitForFrameInTransfer()
{
    QElapsedTimer waited;
    waited.start();
    if (run_->WaitForStreamEnd(QuietWait))
        return true;
    const bool shown = isVisible();
    QEventLoop wait;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &wait, [&] {
        if (run_->StreamEnded() || (shown && !isVisible()))
            wait.quit();
    });
    poll.start(StreamEndPollMs);
    QTimer waitingLine;
    waitingLine.setSingleShot(true);
    waitingLine.setTimerType(Qt::PreciseTimer);
    connect(&waitingLine, &QTimer::timeout, this,
            [this] { Log(QString::fromLatin1(WaitingLine)); });
    waitingLine.start(std::max(0, int(WaitingLineAfter.count()) - int(waited.elapsed())));
    // Neither the notifier nor the batch timer hands reports over until Stop
    // has ended; and a dialog of the two actions, whose event loop would
    // hold this wait's end (and the board's clock) until it closed, cannot
    // open meanwhile.
    ReportNotifier->setEnabled(false);
    reportsHeld_ = true;
    RunStatisticsAction->setEnabled(false);
    SaveRunLogAction->setEnabled(false);
    wait.exec();
    RunStatisticsAction->setEnabled(true);
    SaveRunLogAction->setEnabled(true);
    reportsHeld_ = false;
    ReportNotifier->setEnabled(true);
    return run_->StreamEnded();
}

void TMainForm::WMStreamDone(const StreamEnd&)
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

bool TMainForm::EndWorkersWithin(std::chrono::milliseconds grace)
{
    if (run_) {
        run_->RequestStreamEnd();
        if (!run_->WaitForStreamEnd(grace))
            return false;
    }
    EndWorkers();
    return true;
}

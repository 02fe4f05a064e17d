// SPDX-License-Identifier: MIT
// Starting and ending a run: the window's states and status lines around the
// run object's steps.
#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>

#include "app/MainForm.h"
#include "app/MessageBox.h"
#include "app/pattern/PatternWindow.h"
#include "runcontrol/StopPolicy.h"

RunSetup TMainForm::CurrentRunSetup() const
{
    RunSetup setup;
    // The selected board as detection found it. A start-up that failed
    // before detection leaves the window's first choice, board 0, without
    // an item: a board still, though the pattern refuses the run.
    setup.Board = SelectedBoard();
    if (!setup.Board && unit_.DeviceIndex != -1)
        setup.Board = BoardInfo{uint32_t(unit_.DeviceIndex), 0, {}};
    setup.ClockKhz = uint32_t(WriteClockTrack->value());
    setup.Limit.StopAtLimit = StopCheck->isChecked();
    setup.Input = patternInput_;
    // Start-up sets the counter's frequency once the pattern has loaded.
    setup.PatternLoaded = readouts_.TimerFrequency > 0;
    setup.PatternFile = PatternSource();
    setup.PeriodTicks = RunLog::PeriodTicks;
    return setup;
}

void TMainForm::StartButtonClick(QObject*)
{
    // The last run's reports that still wait (the timer or the event loop
    // had not come to them yet) belong to it, not to the run started here.
    DispatchReports();
    // No board, no pattern, or another program streaming to the board: no
    // run, and nothing changes.
    if (const std::optional<StartRefusal> refusal =
            run_.Prepare(CurrentRunSetup(), Wording::Window)) {
        MessageBox(this, QString::fromStdString(refusal->Message),
                   QString::fromStdString(refusal->Title), QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    Log(QStringLiteral("Starting output..."));
    SetRunControlsEnabled(false);
    for (QLabel* readout : {RepLabel0, RepLabel1, RepLabel2, RepLabel3, RepLabel4})
        readout->clear();

    readouts_.Restart();
    run_.Start();

    StopButton->setEnabled(true);
    if (patternWindow_)
        patternWindow_->SetRunning(true);
    Log(QStringLiteral("Started."));
}

RunCallbacks TMainForm::RunCallbacksOfTheWindow()
{
    RunCallbacks callbacks;
    callbacks.FrameRecorded = [this](uint64_t, const FrameReport& report) {
        TakeFrameReport(report);
    };
    callbacks.BeforeStopStep = [this](StopStep step) {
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
    callbacks.WaitingForFrame = [this] { Log(QString::fromLatin1(WaitingLine)); };
    return callbacks;
}

void TMainForm::StopButtonClick(QObject*)
{
    TakeHeldBackReports();
    if (!StopButton->isEnabled())
        return;
    Log(QStringLiteral("Stopping..."));
    StopButton->setEnabled(false);

    const bool stopped = run_.Stop(StopWaitPolicy());
    HoldReportsForStop(false);
    // Closed while the board still held the frame: nothing more may reach
    // the board until it is back; the program ends without this run unless
    // it comes back meanwhile (EndWorkersWithin).
    if (!stopped)
        return;
    Stopped();
}

void TMainForm::Stopped()
{
    setWindowTitle(QString());
    SetRunControlsEnabled(true);
    if (patternWindow_)
        patternWindow_->SetRunning(false);
    Log(QStringLiteral("Stopped."));
}

// A board may hold the frame in transfer for long (a slow clock, an external
// clock that is not connected), so after a quiet moment Stop waits with the
// event loop running: the window keeps painting and can be closed, which
// gives the wait up, as the program told to quit does. Reports stay queued
// until Stop has ended, as in a quick Stop, so a failed last frame still
// shows in the title that Stop clears.
StopPolicy TMainForm::StopWaitPolicy()
{
    StopPolicy policy;
    policy.QuietWait = WindowQuietWait;
    policy.Turn = WindowStreamEndPoll;
    quitInStopWait_ = false;
    policy.Pause = [this](std::chrono::milliseconds turn) {
        HoldReportsForStop(true);
        QEventLoop wait;
        bool turnEnded = false;
        QTimer::singleShot(turn, Qt::PreciseTimer, &wait, [&] {
            turnEnded = true;
            wait.quit();
        });
        wait.exec();
        if (!turnEnded)
            quitInStopWait_ = true;
    };
    policy.GiveUp = [this, shown = std::optional<bool>()](std::chrono::milliseconds) mutable {
        if (!shown)
            shown = isVisible();
        return quitInStopWait_ || (*shown && !isVisible());
    };
    // A frame that comes back just after the close still gets the rest of
    // the stop sequence.
    policy.Grace = FrameInTransferGrace;
    return policy;
}

void TMainForm::HoldReportsForStop(bool hold)
{
    if (hold == reportsHeld_)
        return;
    // Neither the notifier nor the batch timer hands reports over until Stop
    // has ended; and a dialog of the two actions, whose event loop would
    // hold this wait's end (and the board's clock) until it closed, cannot
    // open meanwhile.
    ReportNotifier->setEnabled(!hold);
    reportsHeld_ = hold;
    RunStatisticsAction->setEnabled(!hold);
    SaveRunLogAction->setEnabled(!hold);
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
    run_.Abandon();
}

bool TMainForm::EndWorkersWithin(std::chrono::milliseconds grace)
{
    // A stop given up by the close is finished if the frame comes back in
    // time; a run closed without Stop is left to its board.
    if (run_.State() == RunState::Stuck) {
        if (!run_.FinishStopWithin(grace))
            return false;
        Stopped();
        return true;
    }
    return run_.AbandonWithin(grace);
}

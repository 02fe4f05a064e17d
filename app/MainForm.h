// SPDX-License-Identifier: MIT
// The program's one window: its controls, the start-up sequence and every
// event handler of the user interface.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/MainUnit.h"
#include "discovery/BoardList.h"
#include "report/readout/ReadoutModel.h"
#include "report/runreport/RunLog.h"
#include "runcontrol/RunController.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QSocketNotifier;
class QTimer;
class PatternWindow;
class RunTable;
class TStatisticsWindow;

// The main window: builds its controls, starts and stops runs, shows their read-outs.
class TMainForm : public QWidget {
public:
    // Builds the controls in their idle state, then runs FormCreate; an error
    // there ends FormCreate and is shown, and the window still opens.
    TMainForm();
    // Ends a run's workers if the window closes while one is active.
    ~TMainForm() override;

    // The controls, in creation order.
    QLabel* WriteClockLabel;
    QFrame* Panel1;
    QListWidget* DeviceList;
    QFrame* Panel2;
    QPushButton* DetectButton;
    QFrame* Panel3;
    QPushButton* StartOutButton;
    QPushButton* StopButton;
    QCheckBox* StopCheck;
    QFrame* Panel5;
    QLabel* RepLabel0;
    QLabel* RepLabel1;
    QLabel* RepLabel2;
    QLabel* RepLabel3;
    QLabel* RepLabel4;
    QListWidget* StatusList;
    QSlider* WriteClockTrack;
    // Actions beside the controls, which move none of them: the window's
    // shortcuts and the context menu of the read-outs and the status list.
    QAction* RunStatisticsAction;
    QAction* SaveRunLogAction;
    // Opens the Pattern window: a shortcut, and the context menu of the
    // device list and the button column.
    QAction* PatternAction;

    // Event handlers.
    void FormCreate(QObject* Sender);
    void DetectButtonClick(QObject* Sender);
    void DeviceListClick(QObject* Sender);
    void StartButtonClick(QObject* Sender);
    void StopButtonClick(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void WriteClockTrackChange(QObject* Sender);
    void RunStatisticsClick(QObject* Sender);
    void SaveRunLogClick(QObject* Sender);
    void PatternClick(QObject* Sender);

    // Main thread: opens the Pattern window and `path` in it, as its Open
    // does (`ddsgen FILE`, a file dropped on the window).
    void OpenPatternFile(const QString& path);
    // Main thread: the table the next Start plays, and its source's name,
    // unless a run lasts (then nothing changes).
    void UsePattern(const RunTable& table, const std::string& source);
    // Main thread: the name of the table's source ("DDS.txt", a file's
    // name, "composed"), as the run's header names it.
    std::string PatternSource() const;
    // Main thread: the Pattern window, nullptr until it first opens.
    PatternWindow* PatternWindowShown() const { return patternWindow_; }

    // Report handlers, main thread.
    void WMFrameDone(const FrameReport& Report);
    void WMStreamDone(const StreamEnd& End);

    // Any thread: where a run's stream thread reports to this window.
    ReportQueue& Reports() { return run_.Reports(); }
    // Main thread: the state the handlers share; tests read and prepare it here.
    TMainUnit& Unit() { return unit_; }
    // Main thread: the read-outs' smoothing state and the texts not yet shown.
    ReadoutModel& Readouts() { return readouts_; }
    // Main thread: the current run, or nullptr while idle.
    RunSession* Session() const { return run_.Session(); }
    // Main thread: the current or last run's statistics, fed with its frame
    // reports; not Started() before the first run.
    const RunLog& LastRunLog() const { return log_; }
    // Main thread: the statistics window, nullptr until it first opens.
    TStatisticsWindow* StatisticsWindow() const { return statisticsWindow_; }
    // Main thread, once the window has closed: ends a run's workers, as
    // destroying the window does, unless the board still holds the frame in
    // transfer after `grace`; then returns false and leaves the run alone,
    // for the program to end without it. A Stop that the close gave up gets
    // the rest of its stop sequence once the frame is back.
    bool EndWorkersWithin(std::chrono::milliseconds grace);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateActions();
    void CreatePatternActions();
    // Main thread: the board of the device list's selected item, none without one.
    std::optional<BoardInfo> SelectedBoard() const;
    // What a run started now asks for: the selected board, the clock, the
    // pattern, kept in the run log.
    RunSetup CurrentRunSetup() const;
    void ConnectHandlers();
    void Log(const QString& line);
    void SetRunControlsEnabled(bool enabled);
    // Handles every report waiting, in order, through the run controller,
    // which records each and hands it to the read-outs. The queue wakes the
    // window for the first and then for batches at most a display's frame
    // apart. Handles none while Stop waits for the frame in transfer
    // (reportsHeld_).
    void DispatchReports();
    // Handles the reports that wait only for their batch: one by one they
    // would have been handled already, so Stop and the close query find
    // them shown.
    void TakeHeldBackReports();
    void EndWorkers();
    // After the stop sequence: the window as between runs, "Stopped.".
    void Stopped();
    // What the run tells the window: each frame for the read-outs, and the
    // status lines of a stop (each step, and the waiting line).
    RunCallbacks RunCallbacksOfTheWindow();
    // How Stop waits for the frame in transfer: a quiet moment, then with
    // the event loop running until the frame comes or the window closes.
    StopPolicy StopWaitPolicy();
    // While Stop waits with the event loop running, no report is handed
    // over and neither action can open a dialog.
    void HoldReportsForStop(bool hold);
    // WMFrameDone in two halves: every report's arithmetic, then the texts
    // and the labels. The dispatch runs the first for each report of a
    // batch (as the controller records it) and the second once, so the
    // labels end up exactly as report-by-report handling would leave them,
    // at a fraction of the widget work.
    void TakeFrameReport(const FrameReport& Report);
    void ShowReadouts();

    TMainUnit unit_;
    // The pattern table as a run's input; every run plays the window's table.
    const std::shared_ptr<const RunInput> patternInput_ =
        std::make_shared<TableInput>(unit_.Pattern);
    ReadoutModel readouts_;
    // The current or last run as the statistics window shows it and a saved
    // log holds it, recorded by the run controller.
    RunLog log_;
    // The current or last run: its session, the queue its stream thread
    // reports to. Declared after the pattern it sends and the log it
    // records into, so it ends first.
    RunController run_;
    TStatisticsWindow* statisticsWindow_ = nullptr;
    PatternWindow* patternWindow_ = nullptr;
    // The source of the table Use made the window's; empty: start-up's file.
    std::string patternSource_;
    QMenu* PatternMenu;
    QMenu* ContextMenu;
    QSocketNotifier* ReportNotifier;
    // True while Stop waits for the frame in transfer with the event loop
    // running: the reports wait for the end of Stop, so that a failed frame
    // shows in the title after "Stopped.".
    bool reportsHeld_ = false;
    // The program was told to quit while Stop waited: the wait is given up.
    bool quitInStopWait_ = false;
};

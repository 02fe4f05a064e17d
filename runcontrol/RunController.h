// SPDX-License-Identifier: MIT
// One run's lifecycle, owned from the outside, for every front end (the
// window, the headless runner, a script's binding): the start checks, the
// run's header, the board's lock, the run session, the report queue its
// stream thread posts to, and the stop with its wait for the frame in
// transfer. What records the reports is a recorder of the front end's (the
// window's run log) or the controller's own statistics; the controller
// feeds it. A front end watches the queue's WakeFd (a socket notifier, a
// poll), records the reports with RecordWaitingReports, and learns of each
// frame, each period and the rest through the callbacks. One controller
// serves run after run; what was recorded stays until the next Start.
#pragma once

#include "report/runreport/RunRecorder.h"
#include "run/ReportQueue.h"
#include "run/RunSession.h"
#include "runcontrol/RunSetup.h"
#include "runcontrol/StartChecks.h"
#include "runcontrol/StopPolicy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Idle: no run (before the first, or after a stop). Running: the board
// streams. Stopping: the stop sequence runs. Stuck: the stop was given up
// while the board held the frame in transfer; nothing more may reach the
// board, and the process should end without this run.
enum class RunState { Idle, Running, Stopping, Stuck };

// What the controller tells its front end, each on the owner's thread; any
// may be left empty.
struct RunCallbacks {
    std::function<void(RunState)> StateChanged;
    // A reporting period that ended, oldest first, the last one cut at the
    // run's end (Finish).
    std::function<void(const PeriodFigures&)> PeriodEnded;
    // Each frame report taken: the frame's number (from 1) once recorded,
    // 0 before the first Start, which records nothing; and its report.
    std::function<void(uint64_t frame, const FrameReport&)> FrameRecorded;
    // Before each step of the stop sequence.
    std::function<void(StopStep)> BeforeStopStep;
    // Once, when a stop has waited WaitingLineAfter for the frame in
    // transfer; WaitingLine says so.
    std::function<void()> WaitingForFrame;
};

class RunController {
public:
    // Owner's thread: an idle controller whose queue wakes the front end by
    // `policy` (DisplayFrameBatches, HighWaterOrPeriod), recording into
    // `recorder` (which must outlive it), or into statistics of its own.
    explicit RunController(const ReportWakePolicy& policy, RunCallbacks callbacks = {},
                           RunRecorder* recorder = nullptr);
    // Owner's thread: abandons a run still going (Abandon).
    ~RunController();
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    // Owner's thread, while Idle: what the controller tells from now on.
    void SetCallbacks(RunCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // Owner's thread, while not Running: runs every start check in turn
    // (the board, the pattern, the board's lock) and keeps the lock and the
    // setup for Start; the first refusal, in `wording`, otherwise. Nothing
    // reaches the board and nothing recorded is forgotten yet.
    std::optional<StartRefusal> Prepare(const RunSetup& setup, Wording wording);
    // Owner's thread, after a Prepare that refused nothing: forgets the last
    // run's figures, opens the board and starts the run; Running. For a
    // played input, `stopAsked` is asked every few milliseconds while the
    // input fills the first frames; once it says true the run does not
    // start streaming and Start returns false (Stop then ends the rest).
    bool Start(const std::function<bool()>& stopAsked = {});
    // Owner's thread: the stop sequence, waiting for the frame in transfer
    // by `policy`; Stopping, then Idle. False when the wait was given up
    // while the board still held the frame: Stuck, with the session left as
    // it is for the process to end. Without a run, true at once.
    bool Stop(const StopPolicy& policy = {});
    // Owner's thread: asks the stream thread to end and waits at most
    // `grace`; once it has, ends the workers without a driver call (the
    // board keeps its clocks and its open stream) and is Idle. False, and
    // the run left alone, when the board still holds the frame.
    bool AbandonWithin(std::chrono::milliseconds grace);
    // Owner's thread, while Stuck (a stop whose wait was given up): waits at
    // most `grace` for the frame in transfer; once it is back, the rest of
    // the stop sequence (clocks to 0, the stream closed, the workers ended)
    // and Idle, true. False, and the run left alone, when the board still
    // holds the frame: only a frame that never comes back leaves the board
    // as it is.
    bool FinishStopWithin(std::chrono::milliseconds grace);
    // Owner's thread: ends the workers without a driver call; Idle.
    void Abandon();

    // Owner's thread: records every report waiting, handing the periods
    // they end and each frame to the callbacks; true when the run's end (a
    // limit, the played input's end) came among them. A callback that runs
    // an event loop may call it again: that call returns false at once,
    // and the reports it would have taken are recorded by the first, in
    // their order.
    bool RecordWaitingReports();
    // Owner's thread, after Stop (or once Stuck): records the reports still
    // waiting and hands over the period in progress, cut at the run's end.
    void Finish();
    // Owner's thread: waits up to timeoutMs (negative: forever) for reports
    // that wake the front end; true if reports wait.
    bool WaitForReports(int timeoutMs);
    // Owner's thread: one turn of a front end without an event loop of its
    // own (a script's binding): while Running, waits up to timeoutMs for
    // reports that wake it, records them, and once the run has ended by
    // itself stops it by `policy` and finishes it. The state after the turn.
    RunState Serve(int timeoutMs, const StopPolicy& policy = {});

    // Owner's thread (all below).
    RunState State() const { return state_; }
    // True from the first Start on.
    bool Started() const { return started_; }
    // The current run's header, once Prepare accepted it.
    const RunHeader& Header() const { return header_; }
    // The current or last run's figures; only once Started().
    const RunStatistics& Statistics() const { return recorder_->Statistics(); }
    // How often the stream thread found no filled frame (the source, or the
    // write thread, was late): live while the write thread runs, its last
    // count after Stop.
    uint64_t EmptyTakes() const;
    // The summary's empty takes: given for a played input only.
    std::optional<uint64_t> SummaryEmptyTakes() const;
    // The summary as `ddsstream --json` ends a run; only once Started().
    std::string JsonSummaryText() const;
    // The run's session while one exists (Running, Stopping, Stuck).
    RunSession* Session() const { return session_.get(); }

    // Any thread: where the stream thread posts; the front end watches its
    // WakeFd and, with DisplayFrameBatches, defers wake-ups while it takes
    // batches.
    ReportQueue& Reports() { return queue_; }

private:
    // Records one frame's report (not before the first Start), handing the
    // periods it ends and the frame to the callbacks.
    void Record(const FrameReport& report);
    void SetState(RunState state);
    bool WaitForFrameInTransfer(const StopPolicy& policy);
    // The run's input is played once (its end ends the run).
    bool PlayedOnce() const;
    // Before each step of the stop sequence.
    void BeforeStopStep(StopStep step);

    ReportQueue queue_;
    RunCallbacks callbacks_;
    RunState state_ = RunState::Idle;
    RunSetup setup_;
    RunHeader header_;
    std::optional<BoardLock> lock_;
    bool started_ = false;
    // The controller's own recorder, when the front end gave none.
    std::unique_ptr<RunRecorder> ownRecorder_;
    RunRecorder* recorder_;
    std::optional<uint64_t> emptyTakesAtStop_;
    std::vector<QueuedReport> taken_;
    // RecordWaitingReports is on its way through taken_.
    bool recording_ = false;
    // The frames of the run's input, for the session below.
    std::shared_ptr<FrameSource> frames_;
    // Declared last so that it ends first: its stream thread posts to queue_.
    std::unique_ptr<RunSession> session_;
};

// SPDX-License-Identifier: MIT
#include "runcontrol/RunController.h"

#include "run/ClockRate.h"
#include "runcontrol/StopPolicy.h"

#include <algorithm>

RunController::RunController(const ReportWakePolicy& policy, RunCallbacks callbacks,
                             RunRecorder* recorder)
    : queue_(policy), callbacks_(std::move(callbacks)),
      ownRecorder_(recorder == nullptr ? std::make_unique<StatisticsRecorder>() : nullptr),
      recorder_(recorder == nullptr ? ownRecorder_.get() : recorder)
{
}

RunController::~RunController()
{
    // Bypasses SetState, so no StateChanged call goes out from the destructor.
    session_.reset();
}

std::optional<StartRefusal> RunController::Prepare(const RunSetup& setup, Wording wording)
{
    // Lets go of a lock kept by an earlier Prepare that no Start followed; after a refusal none is
    // held.
    lock_.reset();
    std::optional<StartRefusal> refusal = CheckBoard(setup, wording);
    if (!refusal)
        refusal = CheckPattern(setup, wording);
    // Last: the lock is only taken for a run that can start.
    if (!refusal)
        refusal = TakeBoardLock(setup, wording, lock_);
    if (refusal)
        return refusal;
    // Only an accepted setup replaces the old one: after a refusal, Statistics still picks the log
    // or the statistics by the last run's KeepLog.
    setup_ = setup;
    header_ = RunHeaderOf(setup_);
    return std::nullopt;
}

bool RunController::Start(const std::function<bool()>& stopAsked)
{
    recorder_->Start(header_);
    started_ = true;
    emptyTakesAtStop_.reset();

    SessionSettings settings;
    settings.DeviceIndex = int32_t(setup_.Board->Index);
    settings.ClockHz = ClockHzOfKhz(setup_.ClockKhz);
    settings.Limit = setup_.Limit;
    session_.reset();
    frames_ = setup_.Input->Frames();
    session_ = std::make_unique<RunSession>(*frames_, settings, queue_);
    session_->HoldBoardLock(std::move(*lock_));
    lock_.reset();
    SetState(RunState::Running);
    if (PlayedOnce() && stopAsked)
        return session_->StartUnlessStopped(stopAsked);
    session_->Start();
    return true;
}

bool RunController::Stop(const StopPolicy& policy)
{
    if (!session_)
        return true;
    SetState(RunState::Stopping);
    if (!session_->Stop([this](StopStep step) { BeforeStopStep(step); },
                        [&] { return WaitForFrameInTransfer(policy); })) {
        SetState(RunState::Stuck);
        return false;
    }
    session_.reset();
    SetState(RunState::Idle);
    return true;
}

void RunController::BeforeStopStep(StopStep step)
{
    // The fill queue's count goes with the write thread.
    if (step == StopStep::WriteThread)
        emptyTakesAtStop_ = session_->EmptyTakes();
    if (callbacks_.BeforeStopStep)
        callbacks_.BeforeStopStep(step);
}

bool RunController::FinishStopWithin(std::chrono::milliseconds grace)
{
    if (state_ != RunState::Stuck || !session_->WaitForStreamEnd(grace))
        return false;
    SetState(RunState::Stopping);
    session_->FinishStop([this](StopStep step) { BeforeStopStep(step); });
    session_.reset();
    SetState(RunState::Idle);
    return true;
}

// A turn never passes the moment the waiting line is due.
bool RunController::WaitForFrameInTransfer(const StopPolicy& policy)
{
    using std::chrono::milliseconds;
    // Taken before the quiet wait, so the time given to GiveUp and measured against
    // WaitingLineAfter includes it.
    const auto start = std::chrono::steady_clock::now();
    if (session_->WaitForStreamEnd(policy.QuietWait))
        return true;
    bool said = false;
    for (;;) {
        const auto waited =
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        if (!said && waited >= WaitingLineAfter) {
            said = true;
            if (callbacks_.WaitingForFrame)
                callbacks_.WaitingForFrame();
        }
        if (policy.GiveUp && policy.GiveUp(waited))
            return session_->WaitForStreamEnd(policy.Grace);
        // With a Turn of 20 ms and 1990 ms waited, this turn is cut to 10 ms. Turn must be at
        // least 1 ms, as std::clamp needs ordered bounds.
        const milliseconds turn =
            said ? policy.Turn
                 : std::clamp(WaitingLineAfter - waited, milliseconds(1), policy.Turn);
        if (policy.Pause) {
            policy.Pause(turn);
            // Pause returns nothing, so the stream's end is polled after it.
            if (session_->StreamEnded())
                return true;
        } else if (session_->WaitForStreamEnd(turn)) {
            return true;
        }
    }
}

bool RunController::AbandonWithin(std::chrono::milliseconds grace)
{
    if (session_) {
        session_->RequestStreamEnd();
        if (!session_->WaitForStreamEnd(grace)) {
            SetState(RunState::Stuck);
            return false;
        }
    }
    Abandon();
    return true;
}

void RunController::Abandon()
{
    if (!session_)
        return;
    session_.reset();
    SetState(RunState::Idle);
}

bool RunController::RecordWaitingReports()
{
    if (recording_)
        return false;
    recording_ = true;
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{recording_};
    queue_.TakeAll(taken_);
    bool ended = false;
    for (const QueuedReport& report : taken_) {
        if (const auto* frame = std::get_if<FrameReport>(&report))
            Record(*frame);
        else
            ended = true;
    }
    return ended;
}

void RunController::Record(const FrameReport& report)
{
    if (started_)
        recorder_->Record(report, [this](const PeriodFigures& period) {
            if (callbacks_.PeriodEnded)
                callbacks_.PeriodEnded(period);
        });
    if (callbacks_.FrameRecorded)
        callbacks_.FrameRecorded(started_ ? Statistics().Frames() : 0, report);
}

void RunController::Finish()
{
    RecordWaitingReports();
    if (!started_)
        return;
    recorder_->Finish([this](const PeriodFigures& period) {
        if (callbacks_.PeriodEnded)
            callbacks_.PeriodEnded(period);
    });
}

bool RunController::WaitForReports(int timeoutMs)
{
    return queue_.WaitForReport(timeoutMs);
}

RunState RunController::Serve(int timeoutMs, const StopPolicy& policy)
{
    if (state_ != RunState::Running)
        return state_;
    // The result is ignored: reports too few to wake the front end are still recorded at the
    // timeout. If the Stop below gives up, Finish is left to the caller.
    WaitForReports(timeoutMs);
    if (RecordWaitingReports() && Stop(policy))
        Finish();
    return state_;
}

uint64_t RunController::EmptyTakes() const
{
    if (emptyTakesAtStop_)
        return *emptyTakesAtStop_;
    return session_ ? session_->EmptyTakes() : 0;
}

std::optional<uint64_t> RunController::SummaryEmptyTakes() const
{
    return PlayedOnce() ? std::optional(EmptyTakes()) : std::nullopt;
}

std::string RunController::JsonSummaryText() const
{
    return JsonSummary(Statistics(), SummaryEmptyTakes(), header_.ClockKhz);
}

bool RunController::PlayedOnce() const
{
    return setup_.Input && !setup_.Input->PatternWords();
}

void RunController::SetState(RunState state)
{
    if (state == state_)
        return;
    // Set before the callback, so State() agrees with what the callback is told.
    state_ = state;
    if (callbacks_.StateChanged)
        callbacks_.StateChanged(state);
}

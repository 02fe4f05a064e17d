// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/Instrument.h"

#include "runcontrol/SignalledStop.h"
#include "text/Printable.h"
#include "tools/ddsscpi/DeviceErrors.h"
#include "tools/ddsscpi/Session.h"

namespace {

// Holds the one instrument that the connections share: its settings, its pattern and the run that
// streams it. Start chooses a board, prepares the run and starts it; Serve, meant to be called
// again and again, records the run's reports and stops it once it has ended. Stop, Reset and the
// exit go through StopWith, which also writes the last metrics. When a stop gives up on the frame
// in transfer the run can be left Stuck, and Serve or StopForExit finishes it later. Refusals come
// back as SCPI errors, an empty optional meaning success.
int CodeOf(StartCheck check)
{
    switch (check) {
    case StartCheck::PatternNotLoaded:
    case StartCheck::PatternEmpty:
        return PatternEmptyError;
    case StartCheck::BoardInUse:
        return BoardBusyError;
    case StartCheck::NoBoard:
        break;
    }
    return NoBoardError;
}

uint16_t ConditionOf(RunState state)
{
    // Stopping and stuck count as running, so the bit falls only when the run is back at Idle.
    return state == RunState::Idle ? 0 : OperationRunningBit;
}

} // namespace

Instrument::Instrument(std::optional<uint32_t> board, std::function<bool()> signalTaken,
                       std::function<void(uint16_t before, uint16_t now)> conditionChanged,
                       std::optional<std::string> metricsPath, std::ostream& log)
    : SelectedBoard(board), signalTaken_(std::move(signalTaken)),
      conditionChanged_(std::move(conditionChanged)), metricsPath_(std::move(metricsPath)),
      log_(log), run_(HighWaterOrPeriod)
{
    // The callbacks capture this, so the instrument has to stay at its address while run_ can call
    // them.
    RunCallbacks callbacks;
    callbacks.PeriodEnded = [this](const PeriodFigures& period) {
        lastPeriodRate_ = period.WordsPerSecond();
        periodsEnded_ = true;
    };
    // The state passed in is ignored: lastState_ still holds the previous one, which StateChanged
    // needs for its comparison.
    callbacks.StateChanged = [this](RunState) { StateChanged(lastState_); };
    run_.SetCallbacks(std::move(callbacks));
    DetectBoards();
}

const std::vector<BoardInfo>& Instrument::DetectBoards()
{
    // The driver is asked only while no run streams to the board.
    if (run_.State() == RunState::Idle)
        boards_ = ::DetectBoards();
    return boards_;
}

std::optional<BoardInfo> Instrument::CurrentBoard() const
{
    // Uses the same choice as Start, but on the list already found; Start looks for boards afresh
    // and may choose differently.
    RunSetup setup;
    ChooseBoard(setup, Boards(), SelectedBoard);
    return setup.Board;
}

bool Instrument::Finite() const
{
    // One limit that is not zero is enough; with all three at zero the run goes on until it is
    // stopped.
    return Limit.Frames != 0 || Limit.Words != 0 || Limit.MaxTicks != 0;
}

std::optional<scpi::Error> Instrument::SetPattern(RunTable table, std::string name)
{
    if (run_.State() != RunState::Idle)
        return scpi::StandardError(scpi::SettingsConflict, "a run reads the pattern");
    pattern_ = std::move(table);
    patternName_ = std::move(name);
    return std::nullopt;
}

std::optional<scpi::Error>
Instrument::RewritePattern(const std::function<std::optional<scpi::Error>(RunTable&)>& rewrite,
                           std::string name)
{
    if (run_.State() != RunState::Idle)
        return scpi::StandardError(scpi::SettingsConflict, "a run reads the pattern");
    // Works on pattern_ itself, not on a copy, so a refusal keeps the old name but does not undo
    // changes already made to the table.
    if (std::optional<scpi::Error> refusal = rewrite(pattern_))
        return refusal;
    patternName_ = std::move(name);
    return std::nullopt;
}

std::optional<scpi::Error> Instrument::Start()
{
    // Starting a running instrument succeeds and changes nothing; settings altered since its start
    // are not applied here.
    if (run_.State() == RunState::Running)
        return std::nullopt;
    if (run_.State() != RunState::Idle)
        return scpi::StandardError(scpi::SettingsConflict, "the last run is still stopping");
    RunSetup setup;
    ChooseBoard(setup, DetectBoards(), SelectedBoard);
    setup.RequestedDevice = SelectedBoard;
    setup.ClockKhz = ExternalClock ? 0 : FrequencyKhz;
    setup.Limit = Limit;
    setup.Input = std::make_shared<TableInput>(pattern_);
    setup.PatternFile = patternName_;
    // A refusal returns before the metrics file is made or anything streams. The file needs
    // run_.Header(), hence its place after this step.
    if (const auto refusal = run_.Prepare(setup, Wording::Command))
        return scpi::DeviceError(CodeOf(refusal->Check), refusal->Message);
    lastPeriodRate_ = 0;
    if (metricsPath_)
        metrics_ = std::make_unique<MetricsFile>(*metricsPath_, run_.Header(), log_, "ddsscpi");
    // Cleared for each run, so a first write that fails is logged again for a new run.
    firstWritten_ = false;
    run_.Start();
    WriteMetrics(true);
    return std::nullopt;
}

std::optional<scpi::Error> Instrument::StopWith(const StopPolicy& policy)
{
    // A second stop of a stuck run reports success; the error was given by the stop that gave up.
    if (run_.State() == RunState::Idle || run_.State() == RunState::Stuck)
        return std::nullopt;
    if (!run_.Stop(policy)) {
        run_.Finish();
        WriteMetrics(false);
        return scpi::DeviceError(StuckFrameError,
                                 "The board did not finish the frame in transfer; the stop "
                                 "ends when it does");
    }
    run_.Finish();
    WriteMetrics(false);
    return std::nullopt;
}

void Instrument::WriteMetrics(bool running)
{
    if (!metrics_)
        return;
    // A rewrite that fails is said once by the file; the run goes on.
    const std::string problem =
        metrics_->Write(run_.Statistics(), run_.EmptyTakes(), lastPeriodRate_, running);
    // The first write's failure is the caller's to say.
    if (!problem.empty() && !firstWritten_)
        log_ << "ddsscpi: cannot write " << Printable(metrics_->Path()) << ": " << problem
             << "; the run goes on and tries again at the next interval.\n";
    // Set whether or not the write worked, so later failures are not logged here.
    firstWritten_ = true;
    // Serve writes again only after another period has ended.
    periodsEnded_ = false;
}

std::optional<scpi::Error> Instrument::Stop()
{
    return StopWith(SignalledStop(signalTaken_, StopPatience));
}

std::optional<scpi::Error> Instrument::Reset()
{
    // The settings go back to their defaults even if the stop fails, and its error is returned
    // last. The pattern and the selected board stay.
    std::optional<scpi::Error> stopped = Stop();
    FrequencyKhz = DefaultClockKhz;
    ExternalClock = false;
    Limit = {};
    return stopped;
}

std::optional<scpi::Error> Instrument::Serve()
{
    if (run_.State() == RunState::Stuck) {
        // A slow clock's frame comes back late: the stop then ends.
        if (run_.FinishStopWithin(std::chrono::milliseconds(0)))
            run_.Finish();
        return std::nullopt;
    }
    if (run_.State() != RunState::Running)
        return std::nullopt;
    // Comes before the test of periodsEnded_, so a period ended by these reports is written in
    // this same call.
    const bool ended = run_.RecordWaitingReports();
    if (periodsEnded_)
        WriteMetrics(true);
    // A run that ended by itself still goes through Stop, which finishes it and writes the closing
    // metrics.
    return ended ? Stop() : std::nullopt;
}

bool Instrument::StopForExit()
{
    // Unlike Serve, which only looks, this waits up to the grace time. True means the board has
    // stopped in full, as it also does for an idle instrument.
    if (run_.State() == RunState::Stuck)
        return run_.FinishStopWithin(FrameInTransferGrace);
    return !StopWith(SignalledStop(signalTaken_)).has_value();
}

uint16_t Instrument::OperationCondition() const
{
    return ConditionOf(run_.State());
}

void Instrument::StateChanged(RunState before)
{
    // The parameter is a copy, so overwriting lastState_ here leaves the earlier state intact for
    // the comparison.
    lastState_ = run_.State();
    const uint16_t was = ConditionOf(before);
    const uint16_t now = ConditionOf(lastState_);
    if (was != now && conditionChanged_)
        conditionChanged_(was, now);
}

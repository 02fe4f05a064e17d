// SPDX-License-Identifier: MIT
// The instrument every connection shares: the board chosen, the clock, the
// pattern table, the run's limits, the run itself (RunController) and the
// lock a connection may hold. Its pattern is never changed under a run:
// the run reads the table in place.
#pragma once

#include "discovery/BoardList.h"
#include "pattern/RunTable.h"
#include "report/runreport/MetricsFile.h"
#include "runcontrol/RunController.h"
#include "scpi/Error.h"
#include "stream/StreamLimit.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The clock a fresh server and *RST set: 1 MHz from the board's own clock.
inline constexpr uint32_t DefaultClockKhz = 1000;
// How long a stop waits for the frame in transfer before it goes on
// serving, Stuck, and looks again at every turn of the loop.
inline constexpr std::chrono::milliseconds StopPatience{1000};

class Instrument {
public:
    // Main thread, as every method. `signalTaken` says whether a stop
    // signal waits (and takes it): it gives up a stop's wait at once.
    // `conditionChanged` hears every change of OperationCondition().
    // With `metricsPath`, each run's metrics are kept there (MetricsFile),
    // its failures said on `log`.
    Instrument(std::optional<uint32_t> board, std::function<bool()> signalTaken,
               std::function<void(uint16_t before, uint16_t now)> conditionChanged,
               std::optional<std::string> metricsPath, std::ostream& log);

    // The boards found when last detected (at the start, BOARd:LIST?,
    // *TST? and each run's start): *IDN? does not ask the driver.
    const std::vector<BoardInfo>& Boards() const { return boards_; }
    // Asks the driver again, unless a run holds the board; the boards.
    const std::vector<BoardInfo>& DetectBoards();
    std::optional<uint32_t> SelectedBoard;
    // The board a run takes now (the selected one, else the last found).
    std::optional<BoardInfo> CurrentBoard() const;

    uint32_t FrequencyKhz = DefaultClockKhz;
    bool ExternalClock = false;
    StreamLimit Limit;
    // Whether a limit ends a run by itself (what *OPC? waits for).
    bool Finite() const;

    const RunTable& Pattern() const { return pattern_; }
    // The new table, or -221 while a run reads the current one.
    std::optional<scpi::Error> SetPattern(RunTable table, std::string name);
    // The pattern rewritten in place by `rewrite` (keeping its storage),
    // which makes it whole or leaves it as it was and says why; -221 while
    // a run reads it.
    std::optional<scpi::Error>
    RewritePattern(const std::function<std::optional<scpi::Error>(RunTable&)>& rewrite,
                   std::string name);

    // OUTPut ON: the start checks and the start; the refusal otherwise.
    std::optional<scpi::Error> Start();
    // OUTPut OFF: the whole stop sequence; the stuck frame's error when the
    // board did not give the frame in transfer back in StopPatience.
    std::optional<scpi::Error> Stop();
    // *RST: the run stopped, the settings as a fresh server has them (the
    // board selection and the pattern stay).
    std::optional<scpi::Error> Reset();
    // One turn of the loop after the queue's descriptor woke it, or a
    // stuck stop's look: records the reports, stops a run that ended by
    // its limit, finishes a stuck stop once the frame came back. An error
    // for every connection when a stop got stuck.
    std::optional<scpi::Error> Serve();
    // On a stop signal: the stop sequence; false when the frame in
    // transfer never came back (the process must then end at once).
    bool StopForExit();

    RunState State() const { return run_.State(); }
    const RunController& Run() const { return run_; }
    RunController& Run() { return run_; }
    // The words per second of the last reporting period ended.
    uint64_t LastPeriodRate() const { return lastPeriodRate_; }
    uint16_t OperationCondition() const;

    // The connection that holds the lock, if any.
    std::optional<uint64_t> LockOwner;

private:
    std::optional<scpi::Error> StopWith(const StopPolicy& policy);
    void WriteMetrics(bool running);
    void StateChanged(RunState before);

    std::vector<BoardInfo> boards_;
    RunTable pattern_;
    std::string patternName_ = "PATTern:DATA";
    std::function<bool()> signalTaken_;
    std::function<void(uint16_t, uint16_t)> conditionChanged_;
    uint64_t lastPeriodRate_ = 0;
    std::optional<std::string> metricsPath_;
    std::ostream& log_;
    std::unique_ptr<MetricsFile> metrics_;
    bool periodsEnded_ = false;
    bool firstWritten_ = false;
    RunState lastState_ = RunState::Idle;
    RunController run_;
};

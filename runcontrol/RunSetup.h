// SPDX-License-Identifier: MIT
// What a front end asks a run to be: the board, the clock, where the frames
// come from, when the run ends by itself, and how its reports are kept; and
// the run's header, built from these alone.
#pragma once

#include "discovery/BoardList.h"
#include "report/runreport/RunReport.h"
#include "runcontrol/RunInput.h"
#include "stream/StreamLimit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RunSetup {
    // The board as detection found it; none when none is selected or found.
    std::optional<BoardInfo> Board;
    // The index the user asked for, when they named one (it says why no
    // board was found).
    std::optional<uint32_t> RequestedDevice;
    // Whole kHz, 0 for the board's external clock (run/ClockRate.h).
    uint32_t ClockKhz = 0;
    StreamLimit Limit;

    // What the run plays: a pattern table, a caller's words, an input
    // played once (RunInput); none when there is nothing to play.
    std::shared_ptr<const RunInput> Input;
    // False when the pattern file failed to load: no run can start.
    bool PatternLoaded = true;
    // The pattern file's or the played input's name, for the header and the
    // messages.
    std::string PatternFile;

    // The reporting period of the statistics, in ticks.
    int64_t PeriodTicks = platform::TicksPerSecond;
};

// Any thread: the header of a run of `setup`: its board (BoardHeader), clock,
// pattern or played input, and reporting period.
RunHeader RunHeaderOf(const RunSetup& setup);

// Any thread: sets setup.Board to the board a run takes from those detection
// found: the one at `device` when given, the last one otherwise; none when
// there is no such board. setup.RequestedDevice keeps `device` when boards
// were found, so that a refusal names the index that is missing.
void ChooseBoard(RunSetup& setup, const std::vector<BoardInfo>& boards,
                 std::optional<uint32_t> device);

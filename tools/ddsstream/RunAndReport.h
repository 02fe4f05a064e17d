// SPDX-License-Identifier: MIT
// The run itself: the board streamed, every frame report recorded and
// reported, until the run's limit or a signal ends it.
#pragma once

#include "runcontrol/RunController.h"
#include "stream/PlayedInputSource.h"
#include "tools/ddsstream/StreamOptions.h"

#include <iosfwd>
#include <optional>
#include <string>

// Everything a run needs beside the run object: the options, the played
// input (to say how it ended) and the outputs.
class MetricsFile;

struct RunRequest {
    StreamOptions Options;
    PlayedInputSource* Play = nullptr;  // the played input, with --play
    std::ostream* Csv = nullptr;        // the CSV log, when asked for
    std::string CsvName;                // its file, for messages
    MetricsFile* Metrics = nullptr;     // the metrics file, when asked for
    std::string DecimalSeparator = "."; // UTF-8, for the seconds in text
};

// Main thread: runs the board through `run`, whose Prepare accepted the
// run, and writes the report to `out`; returns
// ExitWhole when every frame went out whole, ExitFrames otherwise,
// ExitPattern when the played input failed to read or ended in an odd byte
// (said on `err` after the summary), and ExitOutput when the report or the
// CSV log could not be written (said on `err`; the run then ends early, with
// the stop sequence) or a rewrite of the metrics file failed (said once; the
// run goes on). When the stop's wait for the frame in transfer is given up
// by a signal, the summary is written and the process ends there with
// ExitAbandoned.
int RunAndReport(const RunRequest& request, RunController& run, std::ostream& out,
                 std::ostream& err);

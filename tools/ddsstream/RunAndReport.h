// SPDX-License-Identifier: MIT
// The run itself: the board streamed, every frame report recorded and
// reported, until the run's limit or a signal ends it.
#pragma once

#include "discovery/BoardList.h"
#include "pattern/RunTable.h"
#include "run/BoardLock.h"
#include "stream/DescriptorSource.h"
#include "tools/ddsstream/StreamOptions.h"
#include "report/runreport/RunReport.h"

#include <iosfwd>
#include <optional>
#include <string>

// Everything a run needs, checked: a board that is there, and a pattern that
// loaded into at least one word or an input to play.
class MetricsFile;

struct RunRequest {
    StreamOptions Options;
    BoardInfo Board;
    const RunTable* Pattern = nullptr;
    DescriptorSource* Play = nullptr;   // instead of the pattern, with --play
    std::optional<uint64_t> PlayBytes;  // the played file's length, when known
    std::ostream* Csv = nullptr;        // the CSV log, when asked for
    std::string CsvName;                // its file, for messages
    BoardLock* Lock = nullptr;          // the board's lock, taken over by the run
    MetricsFile* Metrics = nullptr;     // the metrics file, when asked for
    std::string DecimalSeparator = "."; // UTF-8, for the seconds in text
};

// The header of the run's report.
RunHeader HeaderOf(const RunRequest& request);

// Main thread: runs the board and writes the report to `out`; returns
// ExitWhole when every frame went out whole, ExitFrames otherwise,
// ExitPattern when the played input failed to read or ended in an odd byte
// (said on `err` after the summary), and ExitOutput when the report or the
// CSV log could not be written (said on `err`; the run then ends early, with
// the stop sequence) or a rewrite of the metrics file failed (said once; the
// run goes on). When the stop's wait for the frame in transfer is given up
// by a signal, the summary is written and the process ends there with
// ExitAbandoned.
int RunAndReport(const RunRequest& request, std::ostream& out, std::ostream& err);

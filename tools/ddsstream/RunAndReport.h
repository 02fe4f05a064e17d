// SPDX-License-Identifier: MIT
// The run itself: the board streamed, every frame report recorded and
// reported, until the run's limit or a signal ends it.
#pragma once

#include "discovery/BoardList.h"
#include "pattern/Pattern.h"
#include "tools/ddsstream/StreamOptions.h"
#include "tools/runreport/RunReport.h"

#include <iosfwd>
#include <string>

// Everything a run needs, checked: a board that is there, a pattern that
// loaded into at least one word.
struct RunRequest {
    StreamOptions Options;
    BoardInfo Board;
    const PatternTable* Pattern = nullptr;
    std::ostream* Csv = nullptr;        // the CSV log, when asked for
    std::string DecimalSeparator = "."; // UTF-8, for the seconds in text
};

// The header of the run's report.
RunHeader HeaderOf(const RunRequest& request);

// Main thread: runs the board and writes the report to `out`; returns
// ExitWhole when every frame went out whole, ExitFrames otherwise.
int RunAndReport(const RunRequest& request, std::ostream& out, std::ostream& err);

// SPDX-License-Identifier: MIT
// The --metrics file of the headless programs (ddsstream, ddsscpi): the
// run's metrics rewritten whole at every reporting period and at the end,
// so that a collector reading it at any moment finds a complete file. A
// write that fails does not stop the run: it is said once on standard
// error, and later periods try again.
#pragma once

#include "report/runreport/PrometheusMetrics.h"
#include "report/runreport/RunReport.h"

#include <chrono>
#include <iosfwd>
#include <string>

class MetricsFile {
public:
    // Any thread. `err` must outlive the file; `program` names the
    // program in what it says there. Nothing is written yet.
    MetricsFile(std::string path, RunHeader header, std::ostream& err,
                std::string program = "ddsstream");

    // Main thread: rewrites the file (a temporary in its folder, renamed
    // over it; not synced to disk, as the next period rewrites it anyway).
    // Returns the empty string, or why the file could not be written; the
    // first such failure is said on `err`, after the first write.
    std::string Write(const RunStatistics& statistics, const MetricsState& state);
    // Main thread: the same with the state of a run at this moment, the
    // start time the file's own.
    std::string Write(const RunStatistics& statistics, uint64_t emptyTakes,
                      uint64_t lastPeriodWordsPerSecond, bool running);
    // Main thread: true once a write has failed.
    bool Lost() const { return lost_; }
    // Main thread: the run's wall-clock start, the same in every write.
    std::chrono::system_clock::time_point StartTime() const { return start_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    RunHeader header_;
    std::ostream& err_;
    std::string program_;
    std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
    int writes_ = 0;
    bool lost_ = false;
};

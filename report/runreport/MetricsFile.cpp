// SPDX-License-Identifier: MIT
#include "report/runreport/MetricsFile.h"

#include "platform/WholeFile.h"
#include "text/Printable.h"

#include <ostream>

// Renders a run's metrics to text and replaces the file at path_ with it on each write, passing a
// problem back to the caller. The overload taking single figures fills a state, with the start
// time taken at construction, and goes through the other one. There writes_ and lost_ decide
// whether err_ hears of a failure.
MetricsFile::MetricsFile(std::string path, RunHeader header, std::ostream& err, std::string program)
    : path_(std::move(path)), header_(std::move(header)), err_(err), program_(std::move(program))
{
}

std::string MetricsFile::Write(const RunStatistics& statistics, const MetricsState& state)
{
    const std::string text = PrometheusMetrics(header_, statistics, state);
    const std::string problem = platform::WriteWholeFile(
        path_, [&](int, std::ostream& out) { out << text; }, platform::FileSync::NoSync);
    // The first write's failure is the caller's to say: it refuses the run.
    if (!problem.empty() && !lost_ && writes_ != 0)
        err_ << program_ << ": cannot write " << Printable(path_) << ": " << problem
             << "; the run goes on and tries again at the next interval.\n"
             << std::flush;
    // Set after the test above, so the first late failure is said and those after it stay silent.
    lost_ = lost_ || (!problem.empty() && writes_ != 0);
    ++writes_;
    return problem;
}

std::string MetricsFile::Write(const RunStatistics& statistics, uint64_t emptyTakes,
                               uint64_t lastPeriodWordsPerSecond, bool running)
{
    MetricsState state;
    state.EmptyTakes = emptyTakes;
    state.LastPeriodWordsPerSecond = lastPeriodWordsPerSecond;
    state.Running = running;
    state.StartTime = start_;
    return Write(statistics, state);
}

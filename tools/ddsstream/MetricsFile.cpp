// SPDX-License-Identifier: MIT
#include "tools/ddsstream/MetricsFile.h"

#include "platform/WholeFile.h"
#include "text/Printable.h"

#include <ostream>

// Renders the run's figures as Prometheus text and replaces the metrics file with it, keeping
// across calls whether a rewrite has failed; the header is fixed here, the figures come with each
// Write.
MetricsFile::MetricsFile(std::string path, RunHeader header, std::ostream& err)
    : path_(std::move(path)), header_(std::move(header)), err_(err)
{
}

std::string MetricsFile::Write(const RunStatistics& statistics, const MetricsState& state)
{
    const std::string text = PrometheusMetrics(header_, statistics, state);
    const std::string problem = platform::WriteWholeFile(
        path_, [&](int, std::ostream& out) { out << text; }, platform::FileSync::NoSync);
    // The first write's failure is the caller's to say: it refuses the run.
    if (!problem.empty() && !lost_ && writes_ != 0)
        err_ << "ddsstream: cannot write " << Printable(path_) << ": " << problem
             << "; the run goes on and tries again at the next interval.\n"
             << std::flush;
    // Latches: a later write that succeeds does not clear it, so the message above appears once.
    lost_ = lost_ || (!problem.empty() && writes_ != 0);
    // Counted after both tests, so the first call still sees 0, even if it failed.
    ++writes_;
    return problem;
}

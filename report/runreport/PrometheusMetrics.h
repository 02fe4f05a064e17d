// SPDX-License-Identifier: MIT
// A run's counters and gauges in the Prometheus text exposition format
// (version 0.0.4), for node_exporter's textfile collector: counts since the
// run's start, the words per second of the last reporting period, the frame
// intervals as a summary, whether the run goes on and when it began. Every
// series carries the board's name and index and the clock as labels.
#pragma once

#include "report/runreport/RunReport.h"
#include "run/RunStatistics.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// What the metrics say beyond the statistics.
struct MetricsState {
    // How often the stream thread found the fill queue empty.
    uint64_t EmptyTakes = 0;
    // The words per second of the last period that ended; 0 before one has.
    uint64_t LastPeriodWordsPerSecond = 0;
    bool Running = true;
    std::chrono::system_clock::time_point StartTime;
};

// Any thread: a label value as the format writes it between its quotes:
// backslash, double quote and line feed escaped as \\, \" and \n.
std::string MetricsLabelValue(std::string_view value);

// Any thread: the whole text, each family with its HELP and TYPE lines.
// Labels board (the header's Name), board_index, clock_khz (0: the board's
// external clock). Seconds are exact decimals of the ticks; a summary
// without a frame has NaN quantiles. Failed frames by driver status; the
// statuses past RunStatistics::StatusSlots as status="other".
std::string PrometheusMetrics(const RunHeader& header, const RunStatistics& statistics,
                              const MetricsState& state);

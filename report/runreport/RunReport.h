// SPDX-License-Identifier: MIT
// What ddsstream writes about a run: the text read-out (a start line, a line
// per reporting period in the spirit of iperf3, a summary), the same as JSON
// lines, and the CSV log of every frame. Plain C++. The writers run on the
// thread that records the statistics, never on the stream thread.
#pragma once

#include "run/RunStatistics.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What a run is about: its first line or object.
struct RunHeader {
    uint32_t Device = 0;
    std::string BoardText; // the board's line of the device list, in UTF-8
    std::string Name;      // the board's name, in UTF-8
    uint32_t ProductId = 0;
    uint32_t ClockKhz = 0;   // 0: the board's external clock
    std::string PatternFile; // or the played input's name
    uint64_t PatternWords = 0;
    // A played input instead of a pattern, and its length in bytes when it
    // is a file.
    bool Play = false;
    std::optional<uint64_t> InputBytes;
    int64_t PeriodTicks = platform::TicksPerSecond;
};

// Any thread (the functions below keep no state). Seconds are plain
// decimals, exact to the counter's 100 ns (the mean to 0.1 ns), never in
// E-notation, with the given decimal separator (UTF-8, from DecimalSymbol);
// rates have units and two decimals ("40.06 Mwords/s  80.12 MB/s"). An
// interval line has ten fields, none with a blank, its numbers ungrouped:
// span, frames, words/s and unit, bytes/s and unit, min and max interval
// ("-" without a frame, ">429.4967295s" when too long to measure), failed,
// short. The start line and the summary group counts by threes with a
// blank. The pattern file's name is shown escaped (Printable). Each text
// ends with a line end.
std::string TextStart(const RunHeader& header, std::string_view decimalSeparator);
std::string TextPeriodHeading();
std::string TextPeriod(const PeriodFigures& period, std::string_view decimalSeparator);
// `emptyTakes`, given for a played input only: the frames the stream thread
// found not yet filled. `clockKhz`, the run's clock (0: external, unknown):
// a rate above it is noted, since only a run short enough for the board's
// buffer to take its frames at once can show one.
std::string TextSummary(const RunStatistics& statistics, std::string_view decimalSeparator,
                        std::optional<uint64_t> emptyTakes = std::nullopt, uint32_t clockKhz = 0);

// One JSON object on one line each, numbers as JSON numbers (seconds as
// ticks / 10^7; an interval too long to measure as its 429.4967295 s).
std::string JsonStart(const RunHeader& header);
std::string JsonPeriod(const PeriodFigures& period);
// A rate above `clockKhz` (as for TextSummary) adds "rate_above_clock": true.
std::string JsonSummary(const RunStatistics& statistics,
                        std::optional<uint64_t> emptyTakes = std::nullopt, uint32_t clockKhz = 0);

// Any thread: whether the run's rate is above its clock (never for the
// external clock, 0).
bool RateAboveClock(const RunStatistics& statistics, uint32_t clockKhz);

// Any thread: ticks (not negative) as seconds, the exact decimal with seven
// places ("0.0007680").
std::string ExactSeconds(int64_t ticks);

// The CSV log: "frame,ticks,seconds,status,words", then a line per frame,
// the seconds as the exact decimal of the ticks.
std::string CsvHeading();
std::string CsvFrame(uint64_t frame, uint32_t Interval, uint32_t Status, uint32_t Words);

// The report of a run in one of its two forms. The thread that records the
// statistics calls it, in this order: Start, Period for each period, Summary
// (which notes a rate above the clock the start named).
class RunReport {
public:
    virtual ~RunReport() = default;
    virtual void Start(const RunHeader& header) = 0;
    virtual void Period(const PeriodFigures& period) = 0;
    // `emptyTakes` as for TextSummary.
    virtual void Summary(const RunStatistics& statistics,
                         std::optional<uint64_t> emptyTakes = std::nullopt) = 0;
};

enum class ReportForm { Text, Json };

// Quiet leaves out the periods, and in text the start line too: the
// summary stays. Writes to `out`, which must outlive the report.
std::unique_ptr<RunReport> MakeRunReport(ReportForm form, bool quiet,
                                         std::string_view decimalSeparator, std::ostream& out);

// SPDX-License-Identifier: MIT
#include "tools/runreport/RunReport.h"

#include "app/readout/FormatG8.h"
#include "app/readout/GroupDigits.h"
#include "stream/FrameConstants.h"

#include <cstdio>
#include <string>

namespace {

// Builds the readable text of a run in four pieces: a start line, a column heading, a row per
// period and a closing summary. The pieces share no state, and each returns a finished string
// ending in a newline, so the caller decides when to print it. Counts pass through one helper that
// groups their digits by three, and times through another that turns ticks into seconds with the
// caller's decimal separator. Heading and rows use the same format string, which keeps their
// columns aligned.
std::string Grouped(uint64_t value)
{
    return GroupDigits(3, std::to_string(value));
}

std::string Seconds(int64_t ticks, std::string_view decimalSeparator)
{
    // The cast comes before the division, so fractions of a second survive; dividing the integers
    // would drop them.
    return FormatG8(static_cast<long double>(ticks) / TicksPerSecond, decimalSeparator);
}

// An interval as the window shows it, with its unit.
std::string IntervalText(uint32_t ticks, std::string_view decimalSeparator)
{
    // This value is a marker, not a length, so it must be caught before the conversion to seconds.
    if (ticks == IntervalTooLong)
        return "too long";
    return Seconds(ticks, decimalSeparator) + "s";
}

// Fills a format that must hold exactly seven %s, one per string. snprintf cuts a result longer
// than 255 characters instead of overrunning the buffer.
std::string Line(const char* format, const std::string& a, const std::string& b,
                 const std::string& c, const std::string& d, const std::string& e,
                 const std::string& f, const std::string& g)
{
    char line[256];
    std::snprintf(line, sizeof line, format, a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str(),
                  f.c_str(), g.c_str());
    return line;
}

// The widths, spaces and newline make 96 characters. A wider value is not cut but pushes the later
// columns to the right.
constexpr const char* PeriodFormat = "%-20s %10s %15s %14s %14s %8s %8s\n";

// "Label:" padded so that the values of a summary line up.
std::string Labelled(const std::string& label, const std::string& value)
{
    std::string line = label + ":";
    // Values start at column 17, with at least one space after the colon: "Words:" gets 11 spaces,
    // "Interval p99.9:" gets 2. A label of 17 characters or more would shift its own value.
    line.resize(std::max<size_t>(line.size() + 1, 17), ' ');
    return line + value + "\n";
}

// "25 (status 1007: 20, status 1008: 5)" for the failed or the short ones.
std::string ByStatus(uint64_t frames, const RunStatistics& statistics, bool shortOnes)
{
    std::string text = Grouped(frames);
    std::string list;
    for (const StatusCount& count : statistics.Statuses()) {
        // The statistics keep failed and short statuses in one list, so each call picks out its
        // own kind.
        if (count.Short != shortOnes)
            continue;
        list += (list.empty() ? "" : ", ") + std::string("status ") + std::to_string(count.Status)
                + ": " + Grouped(count.Frames);
    }
    return list.empty() ? text : text + " (" + list + ")";
}

} // namespace

std::string TextStart(const RunHeader& header, std::string_view decimalSeparator)
{
    // A clock of 0 kHz stands for the external clock.
    const std::string clock = header.ClockKhz == 0 ? std::string("the external clock")
                                                   : std::to_string(header.ClockKhz) + " kHz";
    return "Board " + header.BoardText + " at " + clock + ", pattern " + header.PatternFile + " ("
           + Grouped(header.PatternWords) + (header.PatternWords == 1 ? " word" : " words")
           + "), a line every " + Seconds(header.PeriodTicks, decimalSeparator) + "s\n";
}

std::string TextPeriodHeading()
{
    return Line(PeriodFormat, "Seconds", "Frames", "Words/s", "Min interval", "Max interval",
                "Failed", "Short");
}

std::string TextPeriod(const PeriodFigures& period, std::string_view decimalSeparator)
{
    const std::string span = Seconds(period.StartTicks, decimalSeparator) + "-"
                             + Seconds(period.EndTicks, decimalSeparator);
    // A period without frames has no shortest or longest interval, so both columns show "-", while
    // its counts are still printed.
    const bool any = period.Frames != 0;
    return Line(PeriodFormat, span, Grouped(period.Frames), Grouped(period.WordsPerSecond()),
                any ? IntervalText(period.MinInterval, decimalSeparator) : "-",
                any ? IntervalText(period.MaxInterval, decimalSeparator) : "-",
                Grouped(period.Failed), Grouped(period.Short));
}

std::string TextSummary(const RunStatistics& statistics, std::string_view decimalSeparator)
{
    std::string text = "Summary\n";
    text += Labelled("Frames", Grouped(statistics.Frames()));
    text += Labelled("Words", Grouped(statistics.Words()));
    text += Labelled("Time", Seconds(statistics.RunTicks(), decimalSeparator) + "s");
    text += Labelled("Words/s", Grouped(statistics.WordsPerSecond()));
    const IntervalHistogram& intervals = statistics.Intervals();
    if (intervals.Count() == 0) {
        text += Labelled("Interval", "no frame");
    } else {
        // Quantiles are given in parts per million, so 999000 is p99.9. They are read only when at
        // least one interval was counted.
        const std::pair<const char*, uint32_t> quantiles[] = {
            {"Interval min", intervals.Min()},
            {"Interval p50", intervals.ValueAtQuantile(500000)},
            {"Interval p90", intervals.ValueAtQuantile(900000)},
            {"Interval p99", intervals.ValueAtQuantile(990000)},
            {"Interval p99.9", intervals.ValueAtQuantile(999000)},
        };
        for (const auto& [label, ticks] : quantiles)
            text += Labelled(label, IntervalText(ticks, decimalSeparator));
        text +=
            Labelled("Interval max", IntervalText(intervals.Max(), decimalSeparator) + " (frame "
                                         + std::to_string(statistics.LongestFrame()) + ")");
        text +=
            Labelled("Interval mean",
                     FormatG8(statistics.MeanInterval() / TicksPerSecond, decimalSeparator) + "s");
    }
    text += Labelled("Failed frames", ByStatus(statistics.Failed(), statistics, false));
    text += Labelled("Short frames", ByStatus(statistics.Short(), statistics, true));
    // Frames whose status has no entry in the lists above get this line, which appears only when
    // there are some.
    if (statistics.OtherStatuses() != 0)
        text += Labelled("Not listed",
                         Grouped(statistics.OtherStatuses()) + " frames of further statuses");
    return text;
}

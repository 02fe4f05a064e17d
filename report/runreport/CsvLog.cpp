// SPDX-License-Identifier: MIT
#include "report/runreport/RunLog.h"
#include "report/runreport/RunReport.h"

#include <cinttypes>
#include <cstdio>

// Formats a run as comma-separated lines in two layouts: a row per frame from CsvFrame, or a row
// per period from CsvPeriod, each with its own heading. Seconds in both come from integer division
// and remainder, so no floating-point rounding touches them. The columns are matched to a heading
// by position alone, so a heading and its row function have to change together.
std::string CsvHeading()
{
    return "frame,ticks,seconds,status,words\n";
}

// Gives 12345678 ticks as "1.2345678" and 5 ticks as "0.0000005". The ticks must not be negative,
// since the remainder would then print a minus sign of its own after the point.
std::string ExactSeconds(int64_t ticks)
{
    // Ticks are 100 ns: the point goes seven places from the right.
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%" PRId64 ".%07" PRId64, ticks / platform::TicksPerSecond,
                      ticks % platform::TicksPerSecond);
    return std::string(text, size_t(length));
}

std::string CsvFrame(uint64_t frame, uint32_t Interval, uint32_t Status, uint32_t Words)
{
    // Ticks are 100 ns: the seconds are the ticks with the point seven
    // places from the right, exactly.
    char line[96];
    // The longest possible line is 66 characters, so 96 hold it and the returned length is that of
    // the whole line. IntervalTooLong gets no special text here: it is written as the number it
    // is.
    const int length =
        std::snprintf(line, sizeof line,
                      "%" PRIu64 ",%" PRIu32 ",%" PRIu32 ".%07" PRIu32 ",%" PRIu32 ",%" PRIu32 "\n",
                      frame, Interval, Interval / uint32_t(platform::TicksPerSecond),
                      Interval % uint32_t(platform::TicksPerSecond), Status, Words);
    return std::string(line, size_t(length));
}

std::string CsvPeriodHeading()
{
    return "period,start,end,frames,words,words_per_second,failed,short,interval_min,"
           "interval_max\n";
}

std::string CsvPeriodComment(int64_t periodTicks)
{
    return "# periods of " + ExactSeconds(periodTicks) + " s\n";
}

std::string CsvPeriod(const PeriodFigures& period)
{
    // A period without frames has no shortest or longest interval. Both cells stay empty but their
    // commas remain, so the row keeps its ten columns.
    const bool any = period.Frames != 0;
    return std::to_string(period.Index) + ',' + ExactSeconds(period.StartTicks) + ','
           + ExactSeconds(period.EndTicks) + ',' + std::to_string(period.Frames) + ','
           + std::to_string(period.Words) + ',' + std::to_string(period.WordsPerSecond()) + ','
           + std::to_string(period.Failed) + ',' + std::to_string(period.Short) + ','
           + (any ? ExactSeconds(period.MinInterval) : "") + ','
           + (any ? ExactSeconds(period.MaxInterval) : "") + '\n';
}

// SPDX-License-Identifier: MIT
#include "report/runreport/RunReport.h"

#include "report/readout/GroupDigits.h"
#include "stream/FrameConstants.h"
#include "text/Printable.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

namespace {

// Turns a run's figures into the lines of the text read-out. TextStart, TextPeriod and TextSummary
// each build one piece from their arguments alone, so they share no state. Times go through
// Seconds or MeanText to PlainDecimal, and rates go through Scaled, all in integer arithmetic once
// the mean has been rounded. TextPeriodHeading and TextPeriod both lay out their columns with
// Line, while the summary's lines get theirs from Labelled.
std::string Grouped(uint64_t value)
{
    return GroupDigits(3, std::to_string(value));
}

// `units` of 10^-places as a plain decimal without trailing zeros: "0",
// "10.000639", "0.0000636"; never in E-notation, and in integers, so that
// no locale changes a digit.
std::string PlainDecimal(uint64_t units, int places, std::string_view decimalSeparator)
{
    uint64_t scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    const std::string whole = std::to_string(units / scale);
    // A whole number has to leave here: its decimals would all be zeros, the trimming below would
    // remove every one, and "10" would end in a bare separator.
    if (units % scale == 0)
        return whole;
    char digits[32];
    // Padding to the full number of places keeps the zeros after the separator. 7680 units of 7
    // places give "0007680", trimmed to "000768" and so "0.000768"; unpadded they would read as
    // 0.768.
    std::snprintf(digits, sizeof digits, "%0*" PRIu64, places, units % scale);
    std::string decimals(digits);
    decimals.erase(decimals.find_last_not_of('0') + 1);
    return whole + std::string(decimalSeparator) + decimals;
}

// Seconds of ticks, exactly.
std::string Seconds(int64_t ticks, std::string_view decimalSeparator)
{
    // A tick is 100 ns, hence seven places. Negative ticks count as 0, since the cast to unsigned
    // would turn them into a huge time.
    return PlainDecimal(uint64_t(std::max<int64_t>(0, ticks)), 7, decimalSeparator);
}

// An interval with its unit, or what stands for one too long to measure.
std::string IntervalText(uint32_t ticks, std::string_view decimalSeparator, const char* tooLong)
{
    // Tested before formatting, because the marker would otherwise print as 429.4967295s, like a
    // measured time.
    if (ticks == IntervalTooLong)
        return tooLong;
    return Seconds(ticks, decimalSeparator) + "s";
}

// A rate with two decimals and a decimal prefix, as a number and its unit:
// {"40.06", "Mwords/s"}; the prefix chosen after rounding, so that 999 995
// is 1.00 M and not 1000.00 k.
std::pair<std::string, std::string> Scaled(uint64_t perSecond, const char* unit,
                                           std::string_view decimalSeparator)
{
    using Wide = unsigned __int128;
    static const char* const Prefixes[] = {"", "k", "M", "G", "T", "P", "E"};
    Wide divisor = 1;
    size_t prefix = 0;
    // Counted in hundredths to get two decimals from integers. The product can pass 64 bits for
    // rates above about 1.8 * 10^17, so it is kept in 128.
    Wide hundredths = Wide(perSecond) * 100;
    // 100000 hundredths are 1000.00, which calls for the next prefix. For 999995 the hundredths
    // are 99999500: divided by 1000 they round to 100000, so the loop goes on to M and gets 100,
    // shown as 1.00. 999994 rounds to 99999 and stays at 999.99 k.
    while (prefix + 1 < std::size(Prefixes) && (hundredths + divisor / 2) / divisor >= 100000) {
        divisor *= 1000;
        ++prefix;
    }
    const auto rounded = uint64_t((hundredths + divisor / 2) / divisor);
    char decimals[16];
    // Two digits with a leading zero: 4006 hundredths must read 40.06, not 40.6.
    std::snprintf(decimals, sizeof decimals, "%02u", unsigned(rounded % 100));
    return {std::to_string(rounded / 100) + std::string(decimalSeparator) + decimals,
            std::string(Prefixes[prefix]) + unit};
}

// How many characters `text` shows: its UTF-8 bytes less the continuation
// bytes, so that a decimal symbol of two bytes (U+066B) takes one column.
size_t Columns(const std::string& text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// `text` padded with blanks to `width` columns, on the left (right-aligned)
// or on the right.
std::string Padded(const std::string& text, size_t width, bool left)
{
    const size_t columns = Columns(text);
    if (columns >= width)
        return text;
    const std::string blanks(width - columns, ' ');
    return left ? blanks + text : text + blanks;
}

// An interval line, or the heading: ten fields, each without a blank, so
// that every line splits into the same fields (awk's $1 to $10), in columns
// of characters whatever the decimal symbol.
std::string Line(const std::string& span, const std::string& frames,
                 const std::pair<std::string, std::string>& words,
                 const std::pair<std::string, std::string>& bytes, const std::string& min,
                 const std::string& max, const std::string& failed, const std::string& shortOnes)
{
    return Padded(span, 22, false) + " " + Padded(frames, 8, true) + " "
           + Padded(words.first, 7, true) + " " + Padded(words.second, 8, false) + " "
           + Padded(bytes.first, 7, true) + " " + Padded(bytes.second, 4, false) + " "
           + Padded(min, 13, true) + " " + Padded(max, 13, true) + " " + Padded(failed, 7, true)
           + " " + Padded(shortOnes, 7, true) + "\n";
}

// The words and the bytes per second, with units.
std::string RateText(uint64_t wordsPerSecond, std::string_view decimalSeparator)
{
    const auto [words, wordUnit] = Scaled(wordsPerSecond, "words/s", decimalSeparator);
    // A word is two bytes. Each rate picks its own prefix, so 600.00 kwords/s stands beside 1.20
    // MB/s.
    const auto [bytes, byteUnit] = Scaled(wordsPerSecond * 2, "B/s", decimalSeparator);
    return words + " " + wordUnit + "  " + bytes + " " + byteUnit;
}

// The mean interval (ticks, with a fraction) in seconds to 0.1 ns, a plain
// decimal without trailing zeros.
std::string MeanText(long double ticks, std::string_view decimalSeparator)
{
    // A thousandth of a tick is 0.1 ns, hence ten places: a mean of 7680.5 ticks becomes 7680500
    // units and prints as 0.00076805s.
    return PlainDecimal(uint64_t(std::llround(ticks * 1000)), 10, decimalSeparator) + "s";
}

// "Label:" padded so that the values of a summary line up.
std::string Labelled(const std::string& label, const std::string& value)
{
    std::string line = label + ":";
    // Values start at column 17, counted from 0, but at least one blank always follows the colon.
    // "Fill queue empty:" already fills 17 characters, so its value starts one column later.
    line.resize(std::max<size_t>(line.size() + 1, 17), ' ');
    return line + value + "\n";
}

// "25 (status 1007: 20, status 1008: 5)" for the failed or the short ones.
std::string ByStatus(uint64_t frames, const RunStatistics& statistics, bool shortOnes)
{
    std::string text = Grouped(frames);
    std::string list;
    for (const StatusCount& count : statistics.Statuses()) {
        // The statistics keep failed and short statuses in one list, told apart by this flag.
        if (count.Short != shortOnes)
            continue;
        list += (list.empty() ? "" : ", ") + std::string("status ") + std::to_string(count.Status)
                + ": " + Grouped(count.Frames);
    }
    // Without a matching status only the total is shown. The listed counts can add up to less than
    // the total, as frames of further statuses are counted apart and appear in the summary's "Not
    // listed" line.
    return list.empty() ? text : text + " (" + list + ")";
}

} // namespace

std::string TextStart(const RunHeader& header, std::string_view decimalSeparator)
{
    const std::string clock = header.ClockKhz == 0 ? std::string("the external clock")
                                                   : std::to_string(header.ClockKhz) + " kHz";
    std::string source;
    // Play decides first: the input's length matters only for a played input, and one without a
    // length is shown by its name alone.
    if (!header.Play)
        source = "pattern " + Printable(header.PatternFile) + " (" + Grouped(header.PatternWords)
                 + (header.PatternWords == 1 ? " word" : " words") + ")";
    else if (header.InputBytes)
        source = "playing " + Printable(header.PatternFile) + " (" + Grouped(*header.InputBytes)
                 + (*header.InputBytes == 1 ? " byte" : " bytes") + ")";
    else
        source = "playing " + Printable(header.PatternFile);
    return "Board " + header.BoardText + " at " + clock + ", " + source + ", a line every "
           + Seconds(header.PeriodTicks, decimalSeparator) + "s\n";
}

std::string TextPeriodHeading()
{
    // The empty units still take up their columns, so that the headings stand above their numbers.
    return Line("Seconds", "Frames", {"Words/s", ""}, {"Bytes/s", ""}, "Min interval",
                "Max interval", "Failed", "Short");
}

std::string TextPeriod(const PeriodFigures& period, std::string_view decimalSeparator)
{
    const std::string span = Seconds(period.StartTicks, decimalSeparator) + "-"
                             + Seconds(period.EndTicks, decimalSeparator);
    // A period without frames has no shortest or longest interval. It gets "-" in both places,
    // which keeps the number of fields at ten.
    const bool any = period.Frames != 0;
    const char* tooLong = ">429.4967295s";
    const uint64_t rate = period.WordsPerSecond();
    return Line(span, std::to_string(period.Frames), Scaled(rate, "words/s", decimalSeparator),
                Scaled(rate * 2, "B/s", decimalSeparator),
                any ? IntervalText(period.MinInterval, decimalSeparator, tooLong) : "-",
                any ? IntervalText(period.MaxInterval, decimalSeparator, tooLong) : "-",
                std::to_string(period.Failed), std::to_string(period.Short));
}

bool RateAboveClock(const RunStatistics& statistics, uint32_t clockKhz)
{
    return clockKhz != 0 && statistics.WordsPerSecond() > uint64_t{clockKhz} * 1000;
}

std::string TextSummary(const RunStatistics& statistics, std::string_view decimalSeparator,
                        std::optional<uint64_t> emptyTakes, uint32_t clockKhz)
{
    std::string text = "Summary\n";
    text += Labelled("Frames", Grouped(statistics.Frames()));
    text += Labelled("Words", Grouped(statistics.Words()));
    text += Labelled("Time", Seconds(statistics.RunTicks(), decimalSeparator) + "s");
    text += Labelled("Rate", RateText(statistics.WordsPerSecond(), decimalSeparator) + "  ("
                                 + Grouped(statistics.WordsPerSecond()) + " words/s)");
    if (RateAboveClock(statistics, clockKhz))
        text += Labelled("Note", "the rate is above the " + Grouped(clockKhz)
                                     + " kHz clock: the run was short enough for the board's "
                                       "buffer to take its frames faster than the clock sends "
                                       "them");
    const IntervalHistogram& intervals = statistics.Intervals();
    if (intervals.Count() == 0) {
        text += Labelled("Interval", "no frame");
    } else {
        const std::pair<const char*, uint32_t> quantiles[] = {
            {"Interval min", intervals.Min()},
            {"Interval p50", intervals.ValueAtQuantile(500000)},
            {"Interval p90", intervals.ValueAtQuantile(900000)},
            {"Interval p99", intervals.ValueAtQuantile(990000)},
            {"Interval p99.9", intervals.ValueAtQuantile(999000)},
        };
        for (const auto& [label, ticks] : quantiles)
            text += Labelled(label, IntervalText(ticks, decimalSeparator, "too long"));
        text += Labelled("Interval max", IntervalText(intervals.Max(), decimalSeparator, "too long")
                                             + " (frame "
                                             + std::to_string(statistics.LongestFrame()) + ")");
        text += Labelled("Interval mean", MeanText(statistics.MeanInterval(), decimalSeparator));
    }
    text += Labelled("Failed frames", ByStatus(statistics.Failed(), statistics, false));
    text += Labelled("Short frames", ByStatus(statistics.Short(), statistics, true));
    if (statistics.OtherStatuses() != 0)
        text += Labelled("Not listed",
                         Grouped(statistics.OtherStatuses()) + " frames of further statuses");
    if (emptyTakes)
        text += Labelled("Fill queue empty",
                         Grouped(*emptyTakes) + (*emptyTakes == 1 ? " take" : " takes"));
    return text;
}

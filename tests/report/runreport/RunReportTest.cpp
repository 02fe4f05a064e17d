// SPDX-License-Identifier: MIT
// ddsstream's report: the text lines and summary, the JSON objects with
// their keys, and the CSV log, for a small run worked out by hand.
#include "report/runreport/RunReport.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Five frames: 4 x 7680 ticks and one of 9000, one failed (1007, the
// simulated board's underrun), one short (20000 words).
// Words 4 x 30720 + 20000 = 142880 in 39720 ticks: 35 971 802.6 words/s.
RunStatistics SmallRun(std::vector<PeriodFigures>* periods = nullptr)
{
    RunStatistics statistics;
    // SmallRun takes a null pointer by default, so a caller that needs only the totals passes
    // nothing and the periods are dropped here.
    const auto take = [&](const PeriodFigures& p) {
        if (periods != nullptr)
            periods->push_back(p);
    };
    statistics.Record(7680, 0, FrameWords, take);
    statistics.Record(7680, 1007, FrameWords, take);
    statistics.Record(9000, 0, FrameWords, take);
    // The status carries the length of the short frame: ShortFrameBase plus 20000 words gives the
    // 4220000 that the summaries below show. It counts as short, not as failed.
    statistics.Record(7680, ShortFrameBase + 20000, 20000, take);
    statistics.Record(7680, 0, FrameWords, take);
    // The run is over after 39720 ticks, so its one period is still open here. Finish hands it to
    // take, cut at 0.003972 s; without this call the tests that read periods[0] would find no
    // period.
    statistics.Finish(take);
    return statistics;
}

// Only the clock and the word count vary between tests: a clock of 0 stands for the external
// clock, and a count of 1 brings out the singular "word".
RunHeader Header(uint32_t clockKhz, uint64_t words)
{
    RunHeader header;
    header.Device = 5;
    header.BoardText = "5: Recording board[1234]";
    header.Name = "Recording board";
    // The JSON start object gives this number in decimal, 4660, while the board text above already
    // holds its hexadecimal digits.
    header.ProductId = 0x1234;
    header.ClockKhz = clockKhz;
    header.PatternFile = "DDS.txt";
    header.PatternWords = words;
    // Ticks are 100 ns, so 5000000 of them are the 0.5 s of the text line and of the JSON
    // report_interval.
    header.PeriodTicks = 5000000;
    return header;
}

// ---- text ----

TEST(TextReport, StartLineNamesBoardClockAndPattern)
{
    // The word count is grouped with a space, 1 024, but the clock is not: 40000 kHz.
    EXPECT_EQ(TextStart(Header(40000, 1024), "."),
              "Board 5: Recording board[1234] at 40000 kHz, pattern DDS.txt (1 024 words), a "
              "line every 0.5s\n");
    // The other branch of each choice at once: the external clock instead of a rate, "word" in the
    // singular, and a decimal comma in the interval.
    EXPECT_EQ(TextStart(Header(0, 1), ","),
              "Board 5: Recording board[1234] at the external clock, pattern DDS.txt (1 word), "
              "a line every 0,5s\n");
}

// One period and the exact line it must give with this separator, the line's newline included.
// Name becomes part of the test's name, so it has to be unique within the suite and made of
// letters and digits.
struct PeriodCase {
    std::string Name;
    PeriodFigures Period;
    std::string Separator;
    std::string Line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PeriodCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const PeriodCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TextPeriodTest : public testing::TestWithParam<PeriodCase> {};

// The line's whitespace-separated fields, as awk splits it.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    // Extraction skips runs of blanks and the final newline, so padding gives no empty fields and
    // the loop ends when nothing is left to read.
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

TEST_P(TextPeriodTest, OneAlignedLine)
{
    const PeriodCase& c = GetParam();
    EXPECT_EQ(TextPeriod(c.Period, c.Separator), c.Line);
    // Sizes are in bytes, which equal columns here because each case uses a one-byte separator;
    // both strings end in a newline. A two-byte symbol has its own test below.
    EXPECT_EQ(c.Line.size(), TextPeriodHeading().size()) << "out of line with the heading";
}

// Both rates take two fields, a number and a unit, so the eight columns split into ten: 0 is the
// span, 1 the frames, 2 to 5 the rates, 6 and 7 the intervals, 8 failed and 9 short. A blank
// inside any value would shift the fields after it.
TEST_P(TextPeriodTest, TenFieldsForAwk)
{
    const PeriodCase& c = GetParam();
    const std::vector<std::string> fields = Fields(TextPeriod(c.Period, c.Separator));
    // An assertion that stops the test, as the checks below index up to field 9.
    ASSERT_EQ(fields.size(), 10u);
    // Frames, failed and short: plain digits, no groups.
    for (const size_t i : {1, 8, 9})
        EXPECT_EQ(fields[i].find_first_not_of("0123456789"), std::string::npos) << fields[i];
    EXPECT_EQ(fields[1], std::to_string(c.Period.Frames));
    EXPECT_EQ(fields[8], std::to_string(c.Period.Failed));
    EXPECT_EQ(fields[9], std::to_string(c.Period.Short));
    EXPECT_TRUE(fields[3].ends_with("words/s")) << fields[3];
    EXPECT_TRUE(fields[5].ends_with("B/s")) << fields[5];
    // Seconds never in E-notation.
    for (const size_t i : {0, 6, 7})
        EXPECT_FALSE(std::regex_search(fields[i], std::regex("[0-9][eE]"))) << fields[i];
}

// The braces fill PeriodFigures in order: index, start and end ticks, frames, words, failed,
// short, shortest and longest interval, then the lead, zero when left out. The lead is how long
// before the period its first frame began. In TailShorterThanItsFrame the period lasts 6390 ticks
// and the lead is 1290, so 30720 words are divided by 7680 ticks, giving 40.00 Mwords/s; over 6390
// ticks alone it would be 48.08. Bytes are twice the words.
INSTANTIATE_TEST_SUITE_P(
    Periods, TextPeriodTest,
    testing::Values(
        // 1302 frames of 0.768 ms in the first second.
        PeriodCase{"FullSecond",
                   {0, 0, 10000000, 1302, 1302 * 30720, 0, 0, 7680, 7700},
                   ".",
                   "0-1                        1302   40.00 Mwords/s   79.99 MB/s     0.000768s  "
                   "    0.00077s       0       0\n"},
        // Two frames of 7680 ticks after the tenth second.
        PeriodCase{"CutLastPeriodWithComma",
                   {10, 100000000, 100015360, 2, 2 * 30720, 1, 1, 7680, 7680},
                   ",",
                   "10-10,001536                  2   40,00 Mwords/s   80,00 MB/s     0,000768s  "
                   "   0,000768s       1       1\n"},
        // One frame of 0.768 ms ends 0.000639 s after the tenth second:
        // its words over its own span, at the clock's rate.
        PeriodCase{"TailShorterThanItsFrame",
                   {10, 100000000, 100006390, 1, 30720, 0, 0, 7680, 7680, 1290},
                   ".",
                   "10-10.000639                  1   40.00 Mwords/s   80.00 MB/s     0.000768s  "
                   "   0.000768s       0       0\n"},
        PeriodCase{"EmptyPeriod",
                   {2, 20000000, 30000000, 0, 0, 0, 0, 0, 0},
                   ".",
                   "2-3                           0    0.00 words/s     0.00 B/s              -  "
                   "           -       0       0\n"},
        PeriodCase{"TooLong",
                   {0, 0, 10000000, 1, 30720, 0, 0, IntervalTooLong, IntervalTooLong},
                   ".",
                   "0-1                           1   30.72 kwords/s   61.44 kB/s >429.4967295s "
                   ">429.4967295s       0       0\n"},
        // Small intervals as plain decimals, large counts without groups,
        // the prefix chosen after rounding.
        PeriodCase{"TinyIntervalsManyFrames",
                   {86400, 8640000000000, 8640010000000, 1234567, 999995, 12345, 1000, 1, 636},
                   ".",
                   "864000-864001           1234567    1.00 Mwords/s    2.00 MB/s    0.0000001s  "
                   "  0.0000636s   12345    1000\n"},
        PeriodCase{"Gigawords",
                   {0, 0, 10000000, 1, 1234560000, 0, 0, 10000000, 10000000},
                   ".",
                   "0-1                           1    1.23 Gwords/s    2.47 GB/s            1s  "
                   "          1s       0       0\n"}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return info.param.Name; });

// A decimal symbol of two bytes (U+066B, Pashto) takes one column like any
// other: the line is the line with a point, but for the symbol.
TEST(TextReport, TwoByteDecimalSymbolKeepsTheColumns)
{
    const std::string momayyez = "\xd9\xab";
    for (const PeriodFigures& period :
         {PeriodFigures{10, 100000000, 100015360, 2, 2 * 30720, 1, 1, 7680, 7680},
          PeriodFigures{0, 0, 10000000, 1, 30720, 0, 0, IntervalTooLong, IntervalTooLong},
          PeriodFigures{86400, 8640000000000, 8640010000000, 1234567, 999995, 12345, 1000, 1,
                        636}}) {
        std::string line = TextPeriod(period, momayyez);
        // The search resumes at the same place, where a point now stands, so each symbol is
        // replaced once and the loop ends.
        for (size_t at = line.find(momayyez); at != std::string::npos; at = line.find(momayyez, at))
            line.replace(at, momayyez.size(), ".");
        EXPECT_EQ(line, TextPeriod(period, "."));
    }
}

// A run whose rate is above its clock was short enough for the board's
// buffer to take its frames at once: the summary says so, not as if the
// host had fed the board faster than it can send. 100 000 words in
// 2.4 ms is 41.67 Mwords/s, above 40000 kHz; the external clock (0) and a
// rate at the clock are not noted.
TEST(TextReport, RateAboveTheClockIsNoted)
{
    RunStatistics statistics(platform::TicksPerSecond);
    // The words add up to 3 x 30720 + 7840 = 100 000, and four intervals of 6000 ticks make 24000
    // ticks, the 2.4 ms above.
    for (const uint32_t words : {30720u, 30720u, 30720u, 7840u})
        statistics.Record(6000, 0, words);
    const std::string note = "Note:            the rate is above the 40 000 kHz clock: the run was "
                             "short enough for the board's buffer to take its frames faster than "
                             "the clock sends them\n";
    EXPECT_NE(TextSummary(statistics, ".", std::nullopt, 40000).find(note), std::string::npos)
        << TextSummary(statistics, ".", std::nullopt, 40000);
    EXPECT_TRUE(json::parse(JsonSummary(statistics, std::nullopt, 40000))["rate_above_clock"]);
    // With 0 there is no known clock to compare with, and 50000 kHz lies above the 41.67 Mwords/s
    // of the run. In both cases the JSON key is left out rather than set to false.
    for (const uint32_t clock : {0u, 50000u}) {
        EXPECT_EQ(TextSummary(statistics, ".", std::nullopt, clock).find("Note:"),
                  std::string::npos);
        EXPECT_FALSE(
            json::parse(JsonSummary(statistics, std::nullopt, clock)).contains("rate_above_clock"));
    }
}

TEST(TextReport, HeadingNamesTheColumns)
{
    // OneAlignedLine measures each period's line against this heading, so a change of a column's
    // width has to be made in both.
    EXPECT_EQ(TextPeriodHeading(), "Seconds                  Frames Words/s          Bytes/s       "
                                   "Min interval  Max interval  Failed   Short\n");
}

TEST(TextReport, SummaryOfASmallRun)
{
    // Sorted, the intervals are 7680 four times and 9000 once. By nearest rank p50 is the third of
    // them, and p90 is rank 4.5 rounded up to 5, hence already 9000. The mean is 39720 / 5 = 7944
    // ticks. Frames count from 1, so the longest is frame 3.
    EXPECT_EQ(TextSummary(SmallRun(), ","), "Summary\n"
                                            "Frames:          5\n"
                                            "Words:           142 880\n"
                                            "Time:            0,003972s\n"
                                            "Rate:            35,97 Mwords/s  71,94 MB/s  "
                                            "(35 971 803 words/s)\n"
                                            "Interval min:    0,000768s\n"
                                            "Interval p50:    0,000768s\n"
                                            "Interval p90:    0,0009s\n"
                                            "Interval p99:    0,0009s\n"
                                            "Interval p99.9:  0,0009s\n"
                                            "Interval max:    0,0009s (frame 3)\n"
                                            "Interval mean:   0,0007944s\n"
                                            "Failed frames:   1 (status 1007: 1)\n"
                                            "Short frames:    1 (status 4220000: 1)\n");
}

TEST(TextReport, SummaryOfNoFrame)
{
    // With no time elapsed the rate is shown as 0 instead of a division by zero, and a single "no
    // frame" line replaces the seven interval lines. The counts of 0 carry no list of statuses.
    EXPECT_EQ(TextSummary(RunStatistics(), "."), "Summary\n"
                                                 "Frames:          0\n"
                                                 "Words:           0\n"
                                                 "Time:            0s\n"
                                                 "Rate:            0.00 words/s  0.00 B/s  "
                                                 "(0 words/s)\n"
                                                 "Interval:        no frame\n"
                                                 "Failed frames:   0\n"
                                                 "Short frames:    0\n");
}

TEST(TextReport, SummaryOfASingleTooLongFrameAmongOthers)
{
    RunStatistics statistics;
    statistics.Record(7680, 0, FrameWords);
    // With three intervals, p90 is rank 2.7 rounded up to 3, which is this one. The sum of the
    // ticks, 4294982655, no longer fits in 32 bits, so the total has to be kept in a wider type.
    statistics.Record(IntervalTooLong, 1008, 0);
    statistics.Record(7680, 1008, 0);
    const std::string text = TextSummary(statistics, ".");
    EXPECT_NE(text.find("Interval p90:    too long\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Interval max:    too long (frame 2)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Failed frames:   2 (status 1008: 2)\n"), std::string::npos) << text;
    // 0xFFFFFFFF + 2 x 7680 ticks: 429.4982655 s, every digit.
    EXPECT_NE(text.find("Time:            429.4982655s\n"), std::string::npos) << text;
}

TEST(TextReport, SummarySecondsArePlainDecimals)
{
    RunStatistics statistics;
    // The mean of 1 and 636 is 318.5 ticks, so 0.00003185 s also shows that half a tick is not
    // rounded away.
    statistics.Record(1, 0, FrameWords);
    statistics.Record(636, 0, FrameWords);
    const std::string text = TextSummary(statistics, ".");
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9][eE][-+]?[0-9]"))) << text;
    EXPECT_NE(text.find("Time:            0.0000637s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Interval min:    0.0000001s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Interval max:    0.0000636s (frame 2)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Interval mean:   0.00003185s\n"), std::string::npos) << text;
    // 61440 words in 637 ticks.
    EXPECT_NE(text.find("Rate:            964.52 Mwords/s  1.93 GB/s  (964 521 193 words/s)\n"),
              std::string::npos)
        << text;
}

TEST(TextReport, StartLineEscapesThePatternName)
{
    RunHeader header = Header(40000, 1024);
    // An escape sequence that sets a terminal's title. Printed as it is, the name would act on the
    // terminal; its control bytes 0x1b and 0x07 must come out as visible \x1b and \x07 instead.
    header.PatternFile = "\x1b]0;pwned\a.txt";
    EXPECT_EQ(TextStart(header, "."), "Board 5: Recording board[1234] at 40000 kHz, pattern "
                                      "\\x1b]0;pwned\\x07.txt (1 024 words), a line every 0.5s\n");
}

// ---- JSON ----

TEST(JsonReport, StartObject)
{
    // Compared as text, so the order of the keys and the closing newline are fixed too. The clock
    // is in Hz here, 1000 times the header's kHz.
    EXPECT_EQ(JsonStart(Header(40000, 1024)),
              R"({"type":"start","device":5,"name":"Recording board","product_id":4660,)"
              R"("clock_hz":40000000,"pattern":"DDS.txt","pattern_words":1024,)"
              R"("report_interval":0.5})"
              "\n");
}

TEST(JsonReport, SummaryKeysAndNumbers)
{
    const std::string line = JsonSummary(SmallRun());
    ASSERT_EQ(line.back(), '\n');
    // The first newline is also the last character, so a reader can take the output line by line,
    // one object each.
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line";
    const json summary = json::parse(line);
    EXPECT_EQ(summary["type"], "summary");
    EXPECT_EQ(summary["frames"], 5);
    EXPECT_EQ(summary["words"], 142880);
    EXPECT_EQ(summary["seconds"], 0.003972);
    EXPECT_EQ(summary["words_per_second"], 35971803);
    EXPECT_EQ(summary["failed"], 1);
    EXPECT_EQ(summary["short"], 1);
    // JSON keys are strings, so the status numbers are quoted. Failed and short statuses share
    // this one object, whereas the text summary lists them on separate lines.
    EXPECT_EQ(summary["statuses"], json::parse(R"({"1007":1,"4220000":1})"));
    EXPECT_EQ(summary["interval_seconds"],
              json::parse(R"({"min":0.000768,"p50":0.000768,"p90":0.0009,"p99":0.0009,)"
                          R"("p99_9":0.0009,"max":0.0009,"mean":0.0007944})"));
    EXPECT_EQ(summary["longest_frame"], 3);
    for (const char* key :
         {"frames", "words", "seconds", "words_per_second", "failed", "short", "longest_frame"})
        EXPECT_TRUE(summary[key].is_number()) << key;
}

TEST(JsonReport, SummaryOfNoFrameHasNullIntervals)
{
    const json summary = json::parse(JsonSummary(RunStatistics()));
    EXPECT_EQ(summary["frames"], 0);
    EXPECT_EQ(summary["statuses"], json::object());
    // Null tells a run without frames from one whose intervals were 0 ticks.
    EXPECT_TRUE(summary["interval_seconds"]["p50"].is_null());
    EXPECT_TRUE(summary["longest_frame"].is_null());
}

TEST(JsonReport, TooLongIsItsSecondsAndCounted)
{
    RunStatistics statistics;
    statistics.Record(IntervalTooLong, 0, FrameWords);
    const json summary = json::parse(JsonSummary(statistics));
    // The JSON keeps a number where the text says "too long": 0xFFFFFFFF ticks as seconds. The
    // count below is what tells a reader that the real interval was not measured.
    EXPECT_EQ(summary["interval_seconds"]["max"], 429.4967295);
    EXPECT_EQ(summary["intervals_too_long"], 1);
}

TEST(JsonReport, IntervalObjects)
{
    std::vector<PeriodFigures> periods;
    SmallRun(&periods);
    // Stops the test before periods[0] is read from an empty vector.
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(JsonPeriod(periods[0]),
              R"({"type":"interval","start":0.0,"end":0.003972,"frames":5,"words":142880,)"
              R"("words_per_second":35971803,"failed":1,"short":1,)"
              R"("interval_seconds":{"min":0.000768,"max":0.0009}})"
              "\n");
    // The members not named are zero, so this is a period from 3 s to 4 s without frames, whose
    // intervals must be null.
    const json empty = json::parse(JsonPeriod({3, 30000000, 40000000}));
    EXPECT_EQ(empty["start"], 3.0);
    EXPECT_EQ(empty["frames"], 0);
    EXPECT_TRUE(empty["interval_seconds"]["min"].is_null());
}

TEST(JsonReport, NamesThatAreNotUtf8AreReplaced)
{
    RunHeader header = Header(0, 1);
    // The byte 0xFF occurs nowhere in valid UTF-8, and nlohmann::json throws by default when it
    // writes such a string. The expected bytes EF BF BD are U+FFFD, the replacement character.
    header.PatternFile = "DDS\xFF.txt";
    const json start = json::parse(JsonStart(header));
    EXPECT_EQ(start["pattern"], "DDS\xEF\xBF\xBD.txt");
}

// ---- the report objects ----

TEST(RunReport, QuietKeepsTheSummaryOnly)
{
    std::vector<PeriodFigures> periods;
    const RunStatistics statistics = SmallRun(&periods);
    for (const ReportForm form : {ReportForm::Text, ReportForm::Json}) {
        std::ostringstream loud;
        std::ostringstream quiet;
        for (const bool isQuiet : {false, true}) {
            // Each report writes to its own stream, so the same three calls can be compared with
            // and without quiet.
            const auto report = MakeRunReport(form, isQuiet, ".", isQuiet ? quiet : loud);
            report->Start(Header(40000, 1024));
            report->Period(periods[0]);
            report->Summary(statistics);
        }
        if (form == ReportForm::Text) {
            // The heading comes once, before the first period, and a blank line sets the summary
            // apart; both belong to the report object, not to the functions that format the lines.
            EXPECT_EQ(loud.str(), TextStart(Header(40000, 1024), ".") + TextPeriodHeading()
                                      + TextPeriod(periods[0], ".") + "\n"
                                      + TextSummary(statistics, "."));
            EXPECT_EQ(quiet.str(), TextSummary(statistics, "."));
        } else {
            EXPECT_EQ(loud.str(), JsonStart(Header(40000, 1024)) + JsonPeriod(periods[0])
                                      + JsonSummary(statistics));
            // Quiet JSON still has the start object and drops only the periods, unlike quiet text,
            // which drops the start line as well.
            EXPECT_EQ(quiet.str(), JsonStart(Header(40000, 1024)) + JsonSummary(statistics));
        }
    }
}

// ---- CSV ----

struct CsvCase {
    // The frame number has 64 bits, the other figures 32; the last case below takes the frame and
    // the interval to their largest values.
    uint64_t Frame;
    uint32_t Interval, Status, Words;
    std::string Line;
};

class CsvTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvTest, ExactSeconds)
{
    const CsvCase& c = GetParam();
    // The seconds are the ticks with the point set before the last seven digits, trailing zeros
    // kept: 7680 gives 0.0007680, where the text report would show 0.000768.
    EXPECT_EQ(CsvFrame(c.Frame, c.Interval, c.Status, c.Words), c.Line);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CsvTest,
    testing::Values(CsvCase{1, 7680, 0, 30720, "1,7680,0.0007680,0,30720\n"},
                    CsvCase{2, 0, 0, 30720, "2,0,0.0000000,0,30720\n"},
                    CsvCase{35, 12345678, 4220000, 20000, "35,12345678,1.2345678,4220000,20000\n"},
                    CsvCase{18446744073709551615u, IntervalTooLong, 1007, 30720,
                            "18446744073709551615,4294967295,429.4967295,1007,30720\n"}));

TEST(CsvLog, Heading)
{
    // The names stand in the order in which CsvFrame writes its values, so the two have to change
    // together.
    EXPECT_EQ(CsvHeading(), "frame,ticks,seconds,status,words\n");
}

} // namespace

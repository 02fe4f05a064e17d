// SPDX-License-Identifier: MIT
// The pattern table kept as runs, against the same file written out word by
// word: the loader's rules at the table's length limit and over random
// files, and the cursor that cuts fills from the runs in a circle.
#include "pattern/LoadPattern.h"
#include "pattern/RunCursor.h"
#include "pattern/RunIndex.h"
#include "pattern/RunTable.h"

#include "PatternTestSupport.h"
#include "tests/gtest_header/KeptCases.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Cases whose tables are too long to write out (up to 2^30 - 1 words): the
// runs are compared with the runs expected.
struct LimitCase {
    std::string name;
    std::string text;
    std::vector<WordRun> runs;
    std::string error;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunTableLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(RunTableLimit, KeepsTheRuns)
{
    const LimitCase& c = GetParam();
    RunTable table;
    ExpectLoadOutcome([&] { LoadPatternText(c.text, table); }, c.error);
    EXPECT_EQ(RunList(table), c.runs);
    size_t words = 0;
    for (const WordRun& run : c.runs)
        words += run.Count;
    EXPECT_EQ(table.size(), words);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunTableLimit,
    testing::Values(
        LimitCase{"LongestTableInOneLine", "FFFFx$3FFFFFFF", {{0xFFFF, 0x3FFFFFFF}}, ""},
        LimitCase{"LongestTableAfterOneWord",
                  "1234\n0000x1073741822",
                  {{0x1234, 1}, {0x0000, 1073741822}},
                  ""},
        LimitCase{"OneWordPastTheLimit", "1234\n0000x1073741823", {{0x1234, 1}}, kRange},
        LimitCase{
            "WordAfterTheLongestTable", "FFFFx$3FFFFFFF\n0001", {{0xFFFF, 0x3FFFFFFF}}, kRange},
        LimitCase{"ShrinkFromTheLimit",
                  "FFFFx$3FFFFFFF\n0000x-1073741822\n0001x2",
                  {{0xFFFF, 1}, {0x0001, 2}},
                  ""},
        LimitCase{"ShrinkAcrossRuns", "0001x3\n0002\n0003x2\n0000x-4", {{0x0001, 2}}, ""},
        LimitCase{"ShrinkEndsOnARunBoundary", "0001x3\n0002\n0003x2\n0000x-3", {{0x0001, 3}}, ""},
        LimitCase{"EqualWordsAfterAShrinkJoin", "0001x3\n0002\n0000x-1\n0001x2", {{0x0001, 5}}, ""},
        LimitCase{"EqualLinesAreOneRun", "0005\n0005x2\n0005", {{0x0005, 4}}, ""},
        LimitCase{"HugeRunShrunkToOneWord",
                  "ABCDx1000000000\n1234x5\n0000x-5\n0000x-999999999",
                  {{0xABCD, 1}},
                  ""},
        LimitCase{"ShrinkPastTheStartAcrossRuns",
                  "0001x2\n0002x2\n0000x-5",
                  {{0x0001, 2}, {0x0002, 2}},
                  kRange}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// The 15-byte file of the longest table loads in the time of its one line.
TEST(RunTableLoad, LongestTableLoadsAsOneRunAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    RunTable table;
    LoadPatternText("FFFFx$3FFFFFFF", table);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(50));
    ASSERT_EQ(table.Runs().size(), 1u);
    EXPECT_EQ(table.size(), 0x3FFFFFFFu);
    const RunIndex index(table);
    EXPECT_EQ(index.WordAt(0), 0xFFFF);
    EXPECT_EQ(index.WordAt(0x3FFFFFFE), 0xFFFF);
}

// A random pattern file: words from a few values (so that neighbouring
// lines often join), counts positive, zero, negative (often crossing runs),
// now and then a count past the length limit or a line that does not convert.
std::string RandomFile(std::mt19937& random)
{
    static const char* const kWords[] = {"0000", "0001", "FFFF", "abcd", "0007"};
    std::string text;
    // The words so far, if every line loads: shrinking counts are drawn up
    // to it, so they often cross runs, and one in 20 passes the start.
    int words = 0;
    const int lines = std::uniform_int_distribution(1, 40)(random);
    for (int line = 0; line < lines; ++line) {
        const int kind = std::uniform_int_distribution(0, 99)(random);
        text += kWords[std::uniform_int_distribution(0, 4)(random)];
        if (kind < 30) {
            words += 1;
        } else if (kind < 70) {
            const int count = std::uniform_int_distribution(0, 20)(random);
            text += "x" + std::to_string(count);
            words += count;
        } else if (kind < 98) {
            const bool past = std::uniform_int_distribution(0, 19)(random) == 0;
            const int count = past ? words + 1 : std::uniform_int_distribution(0, words)(random);
            text += "x-" + std::to_string(count);
            words = std::max(0, words - count);
        } else if (kind < 99 || line % 2 == 0) {
            text += "x$40000000";
        } else {
            text += "zz";
        }
        text += line % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

struct Outcome {
    std::string Error;
    size_t Lines = 0;
};

template <typename Table>
Outcome Load(const std::string& text, Table& table)
{
    Outcome outcome;
    try {
        LoadPatternText(text, table, outcome.Lines);
    } catch (const PatternError& e) {
        outcome.Error = e.what();
    }
    return outcome;
}

TEST(RunTableLoad, RandomFilesLoadTheSameWordsAsRuns)
{
    std::mt19937 random(20261216);
    int errors = 0;
    int shrinks = 0;
    for (int file = 0; file < 2000; ++file) {
        const std::string text = RandomFile(random);
        PatternTable words;
        RunTable runs;
        const Outcome wordsOutcome = Load(text, words);
        const Outcome runsOutcome = Load(text, runs);
        ASSERT_EQ(runsOutcome.Error, wordsOutcome.Error) << text;
        ASSERT_EQ(runsOutcome.Lines, wordsOutcome.Lines) << text;
        ASSERT_EQ(runs.size(), words.size()) << text;
        ASSERT_EQ(runs.Expand(), words) << text;
        ASSERT_EQ(runs, RunTable(words)) << text;
        const RunIndex index(runs);
        for (size_t i = 0; i < words.size(); ++i)
            ASSERT_EQ(index.WordAt(i), words[i]) << text << " word " << i;
        errors += !wordsOutcome.Error.empty();
        shrinks += text.find("x-") != std::string::npos && wordsOutcome.Error.empty();
    }
    // The generator reaches both outcomes often.
    EXPECT_GT(errors, 400);
    EXPECT_GT(shrinks, 500);
}

// Tables for the cursor, around a frame's length of 30720 words.
std::vector<uint16_t> NumberedWords(size_t length)
{
    std::vector<uint16_t> words(length);
    for (size_t i = 0; i < length; ++i)
        words[i] = static_cast<uint16_t>(i * 40503u);
    return words;
}

RunTable RandomRuns(size_t runs, uint32_t longest, uint32_t seed)
{
    std::mt19937 random(seed);
    RunTable table;
    for (size_t i = 0; i < runs; ++i)
        table.Append(static_cast<uint16_t>(i), std::uniform_int_distribution(1u, longest)(random));
    return table;
}

RunTable OneHugeRun()
{
    RunTable table;
    table.Append(0x0001, 1);
    table.Append(0xABCD, 5'000'000);
    table.Append(0x0002, 3);
    return table;
}

struct CursorCase {
    std::string name;
    RunTable table;
    bool chosenFromWords; // what Chosen picks for the table
};

void PrintTo(const CursorCase* c, std::ostream* os)
{
    *os << c->name;
}

class RunCursorFill : public testing::TestWithParam<const CursorCase*> {};

// Fills of a frame's length and of odd lengths, each from where the last
// ended, equal the words cut in a circle from the table written out; in
// every mode.
TEST_P(RunCursorFill, CutsTheTableInACircle)
{
    const RunTable& table = GetParam()->table;
    const size_t size = table.size();
    const RunIndex index(table);
    for (const auto mode :
         {RunCursor::Mode::Chosen, RunCursor::Mode::Runs, RunCursor::Mode::Words}) {
        RunCursor cursor(table, mode);
        if (mode == RunCursor::Mode::Chosen)
            EXPECT_EQ(cursor.FillsFromWords(), GetParam()->chosenFromWords);
        else
            EXPECT_EQ(cursor.FillsFromWords(), mode == RunCursor::Mode::Words);
        uint64_t next = 0;
        for (const size_t count : {30720, 30720, 1, 4097, 30720, 65536, 30720}) {
            std::vector<uint16_t> out(count + 1, 0x5555);
            cursor.Fill(out.data(), count);
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(out[i], index.WordAt((next + i) % size))
                    << "mode " << int(mode) << " fill of " << count << " word " << i;
            EXPECT_EQ(out[count], 0x5555) << "wrote past the fill";
            next += count;
            EXPECT_EQ(cursor.Position(), next % size);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RunCursorFill,
    KeptCases<CursorCase>({CursorCase{"OneWord", RunTable(NumberedWords(1)), true},
                           CursorCase{"SevenWords", RunTable(NumberedWords(7)), true},
                           CursorCase{"FrameLessOne", RunTable(NumberedWords(30719)), true},
                           CursorCase{"Frame", RunTable(NumberedWords(30720)), true},
                           CursorCase{"FrameAndOne", RunTable(NumberedWords(30721)), true},
                           CursorCase{"ManyShortRuns", RandomRuns(40000, 3, 1), true},
                           CursorCase{"ManyRunsOfAFewWords", RandomRuns(20000, 12, 2), false},
                           CursorCase{"OneHugeRun", OneHugeRun(), false},
                           CursorCase{"ThreeFramesOfTwoRuns",
                                      [] {
                                          RunTable table;
                                          table.Append(0x00FF, 3 * 30720 + 11);
                                          table.Append(0xFF00, 30720);
                                          return table;
                                      }(),
                                      false}}),
    [](const testing::TestParamInfo<const CursorCase*>& info) { return info.param->name; });

TEST(RunCursorFill, EmptyTableFillsNothing)
{
    const RunTable table;
    RunCursor cursor(table);
    uint16_t word = 0x5555;
    cursor.Fill(&word, 1);
    EXPECT_EQ(word, 0x5555);
    EXPECT_EQ(cursor.Position(), 0u);
}

} // namespace

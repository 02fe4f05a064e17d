// SPDX-License-Identifier: MIT
// What a column of words holds, found from the runs: each lane low, high or
// both, exactly, for columns of single words, of parts of words and of many
// runs; and the longest table in one run.
#include "timing/ColumnSpan.h"

#include "pattern/Pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RunTable Runs(const std::vector<WordRun>& runs)
{
    RunTable table;
    for (const WordRun& run : runs)
        table.Append(run.Word, run.Count);
    return table;
}

// "H", "L" or "B" for bits 0, 1 and 15 of the span.
std::string Levels(const ColumnSpan& span)
{
    std::string text;
    for (const int bit : {0, 1, 15})
        text += LevelOf(span, bit) == LaneLevel::High  ? 'H'
                : LevelOf(span, bit) == LaneLevel::Low ? 'L'
                                                       : 'B';
    return text;
}

struct SpanCase {
    const char* Name;
    size_t Begin, End;
    const char* Levels; // bits 0, 1, 15
    uint16_t Low, High;
};

void PrintTo(const SpanCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Words 0-2: 0001, word 3: 0002, words 4-7: FFFF, words 8-9: 8000.
const RunTable kSmall = Runs({{0x0001, 3}, {0x0002, 1}, {0xFFFF, 4}, {0x8000, 2}});

class SpanOfTest : public testing::TestWithParam<SpanCase> {};

TEST_P(SpanOfTest, LevelsAndValuesOfTheWords)
{
    const SpanCase c = GetParam();
    const RunIndex index(kSmall);
    const ColumnSpan span = SpanOf(kSmall, index, c.Begin, c.End);
    EXPECT_EQ(Levels(span), c.Levels);
    EXPECT_EQ(span.Low, c.Low);
    EXPECT_EQ(span.High, c.High);
}

INSTANTIATE_TEST_SUITE_P(Columns, SpanOfTest,
                         testing::Values(SpanCase{"one word", 0, 1, "HLL", 0x0001, 0x0001},
                                         SpanCase{"within a run", 1, 3, "HLL", 0x0001, 0x0001},
                                         SpanCase{"across two runs", 2, 4, "BBL", 0x0001, 0x0002},
                                         SpanCase{"a run alone", 4, 8, "HHH", 0xFFFF, 0xFFFF},
                                         SpanCase{"the last word of a run and the next", 7, 9,
                                                  "BBH", 0x8000, 0xFFFF},
                                         SpanCase{"every run", 0, 10, "BBB", 0x0001, 0xFFFF},
                                         SpanCase{"the last word", 9, 10, "LLH", 0x8000, 0x8000}),
                         [](const testing::TestParamInfo<SpanCase>& info) {
                             std::string name = info.param.Name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(SpanOf, TheLongestTableInOneRun)
{
    const RunTable table = Runs({{0x5555, uint32_t(kMostPatternWords)}});
    const RunIndex index(table);
    const ColumnSpan span = SpanOf(table, index, kMostPatternWords - 3, kMostPatternWords);
    EXPECT_EQ(Levels(span), "HLL");
    EXPECT_EQ(span.AllOne, 0x5555);
}

// A million runs of one word each, bit 0 alternating: a column of two or
// more words has both levels; a column of one word has one.
TEST(SpanOf, AMillionRuns)
{
    RunTable table;
    for (uint32_t run = 0; run < 1'000'000; ++run)
        table.Append(uint16_t(run & 1), 1);
    ASSERT_EQ(table.Runs().size(), 1'000'000u);
    const RunIndex index(table);
    EXPECT_EQ(Levels(SpanOf(table, index, 777'777, 777'778)), "HLL");
    EXPECT_EQ(Levels(SpanOf(table, index, 777'778, 777'779)), "LLL");
    EXPECT_EQ(Levels(SpanOf(table, index, 777'777, 777'779)), "BLL");
    EXPECT_EQ(Levels(SpanOf(table, index, 0, 1'000'000)), "BLL");
}

// Columns take in the last word of the column before, so that a step that
// falls between two columns is drawn in the second.
TEST(ForEachColumn, AStepBetweenColumnsShowsInTheSecond)
{
    const RunIndex index(kSmall);
    std::vector<std::string> levels;
    // Two words a column: words 0-1, 2-3, 4-5, 6-7, 8-9.
    ForEachColumn(kSmall, index, ColumnGrid{0, 2, 1, 0}, 5,
                  [&](size_t, const ColumnSpan& span) { levels.push_back(Levels(span)); });
    EXPECT_EQ(levels, (std::vector<std::string>{"HLL", "BBL", "BHB", "HHH", "BBH"}));
}

// Words four columns wide: the columns of a word hold it alone, but its
// first takes in the word before; the first column drawn has no word before.
TEST(ForEachColumn, AWordSeveralColumnsWide)
{
    const RunIndex index(kSmall);
    std::vector<std::string> levels;
    // Words 3 and 4 (0002, FFFF) at four columns each, from column 12.
    ForEachColumn(kSmall, index, ColumnGrid{0, 1, 4, 12}, 8,
                  [&](size_t, const ColumnSpan& span) { levels.push_back(Levels(span)); });
    EXPECT_EQ(levels,
              (std::vector<std::string>{"LHL", "LHL", "LHL", "LHL", "BHB", "HHH", "HHH", "HHH"}));
}

struct GridCase {
    ColumnGrid Grid;
    uint64_t Column;
    size_t Begin, End;
    int64_t ColumnOfBegin;
};

class GridTest : public testing::TestWithParam<GridCase> {};

TEST_P(GridTest, TheWordsOfAColumnAndTheColumnOfItsFirstWord)
{
    const GridCase c = GetParam();
    EXPECT_EQ(c.Grid.BeginWord(c.Column), c.Begin);
    EXPECT_EQ(c.Grid.EndWord(c.Column), c.End);
    EXPECT_EQ(c.Grid.ColumnOf(c.Begin), c.ColumnOfBegin);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridTest,
    testing::Values(
        // 3 words to 2 columns: column 0 holds words 0-1, column 1 words 1-2
        // (word 1 begins in column 0).
        GridCase{{0, 3, 2, 0}, 0, 0, 2, 0}, GridCase{{0, 3, 2, 0}, 1, 1, 3, 0},
        // 4 words a column, from column 10 of the table, counted from word 100.
        GridCase{{100, 4, 1, 10}, 2, 148, 152, 2},
        // 8 columns a word: column 19 of the table lies in word 2, which
        // begins at column 16, the first drawn.
        GridCase{{0, 1, 8, 16}, 3, 2, 3, 0},
        // The longest table over 1000 columns: the last column.
        GridCase{{0, kMostPatternWords, 1000, 0}, 999, 1'072'668'081, kMostPatternWords, 998}));

// 4 words a column over 10 words: the last column holds words 8 and 9 alone.
TEST(ForEachColumn, TheLastColumnReachesBeyondTheTable)
{
    const RunIndex index(kSmall);
    std::vector<std::string> levels;
    ForEachColumn(kSmall, index, ColumnGrid{0, 4, 1, 1}, 2,
                  [&](size_t, const ColumnSpan& span) { levels.push_back(Levels(span)); });
    EXPECT_EQ(levels, (std::vector<std::string>{"HHH", "BBH"}));
}

} // namespace

// SPDX-License-Identifier: MIT
// Files of many short lines (four hex digits and a line end), the form the
// loader reads in batches: every line end, lines that break a batch, the
// last line, errors and the length limit inside a batch, into both tables.
#include "pattern/LoadPattern.h"
#include "pattern/RunTable.h"

#include "PatternTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct LongFileCase {
    std::string name;
    std::string text;
    PatternTable words; // the table afterwards, also after an error
    size_t lines = 0;   // the lines read, the failing one included
    std::string error;  // empty: the load succeeds
};

void PrintTo(const LongFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// `count` short lines of the numbered words from `first`, each ended by
// `lineEnd`, and the words they add.
struct Lines {
    std::string Text;
    PatternTable Words;
};

Lines ShortLines(size_t first, size_t count, const std::string& lineEnd)
{
    Lines lines;
    for (size_t i = first; i < first + count; ++i) {
        lines.Text += Hex(Numbered(i)) + lineEnd;
        lines.Words.push_back(Numbered(i));
    }
    return lines;
}

PatternTable Concat(PatternTable a, const PatternTable& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<LongFileCase> Cases()
{
    const Lines lf = ShortLines(0, 1000, "\n");
    const Lines crlf = ShortLines(0, 1000, "\r\n");
    const Lines cr = ShortLines(0, 1000, "\r");
    const Lines before = ShortLines(0, 300, "\n");
    const Lines after = ShortLines(300, 10, "\n");
    std::vector<LongFileCase> cases = {
        {"ManyLinesLF", lf.Text, lf.Words, 1000, ""},
        {"ManyLinesCRLF", crlf.Text, crlf.Words, 1000, ""},
        {"ManyLinesCR", cr.Text, cr.Words, 1000, ""},
        {"EqualLinesAcrossBatches", std::string(5 * 700, '\n'), PatternTable(700, 0x0007), 700, ""},
        {"LastLineWithoutLineEnd", before.Text + "abcd", Concat(before.Words, {0xABCD}), 301, ""},
        {"LastLineCRLF", before.Text + "abcd\r\n", Concat(before.Words, {0xABCD}), 301, ""},
        {"LongLineBetweenBatches", before.Text + "0001x-5\n" + after.Text,
         Concat(PatternTable(before.Words.begin(), before.Words.end() - 5), after.Words), 311, ""},
        {"ShortValueBetweenBatches", before.Text + "7\n" + after.Text,
         Concat(Concat(before.Words, {0x0007}), after.Words), 311, ""},
        {"FailingLineAfterABatch", before.Text + "zz\n" + after.Text, before.Words, 301,
         "'$zz' is not a valid integer value"},
        {"FailingShortLookingLine", before.Text + "12G4\n" + after.Text, before.Words, 301,
         "'$12G4' is not a valid integer value"},
        {"EmptyLineAfterABatch", before.Text + "\n" + after.Text, before.Words, 301,
         "'$' is not a valid integer value"},
    };
    // The equal lines: "0007" each.
    for (size_t i = 0; i < 700; ++i)
        cases[3].text.replace(i * 5, 4, "0007");
    return cases;
}

class LongFileTest : public testing::TestWithParam<LongFileCase> {};

TEST_P(LongFileTest, LoadsEveryLine)
{
    const LongFileCase& c = GetParam();
    PatternTable words;
    size_t wordLines = 0;
    ExpectLoadOutcome([&] { LoadPatternText(c.text, words, wordLines); }, c.error);
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(wordLines, c.lines);

    RunTable runs;
    size_t runLines = 0;
    ExpectLoadOutcome([&] { LoadPatternText(c.text, runs, runLines); }, c.error);
    EXPECT_EQ(runs.size(), c.words.size());
    EXPECT_EQ(runs.Expand(), c.words);
    EXPECT_EQ(runs, RunTable(c.words));
    EXPECT_EQ(runLines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Batches, LongFileTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<LongFileCase>& info) {
                             return info.param.name;
                         });

// The length limit reached by short lines: the lines before the one that
// passes it stay loaded, wherever it falls in a batch. As runs only: the
// table holds 2^30 - 1 words.
TEST(LongFileLimit, FailsAtTheLineThatPassesIt)
{
    for (const size_t room : {0, 1, 255, 256, 323, 600}) {
        const size_t first = (size_t{1} << 30) - 1 - room;
        const std::string text =
            "0000x" + std::to_string(first) + "\n" + ShortLines(0, 1000, "\n").Text;
        RunTable runs;
        size_t lines = 0;
        ExpectLoadOutcome([&] { LoadPatternText(text, runs, lines); }, "Range check error");
        EXPECT_EQ(runs.size(), (size_t{1} << 30) - 1) << room;
        EXPECT_EQ(lines, room + 2) << room;
        ASSERT_FALSE(runs.Runs().empty());
        EXPECT_EQ(runs.Runs().back().Word, room == 0 ? 0x0000 : Numbered(room - 1)) << room;
    }
}

// Appending runs joins the first to the table's last run when the words
// are equal, with or without room reserved beforehand.
TEST(RunTableAppendRuns, JoinsAndCopies)
{
    for (const bool reserved : {false, true}) {
        RunTable table;
        if (reserved)
            table.Reserve(8);
        table.Append(0x0001, 2);
        const std::vector<WordRun> more = {{0x0001, 3}, {0x0002, 1}, {0x0001, 4}};
        table.AppendRuns(more);
        table.AppendRuns({});
        const std::vector<WordRun> expected = {{0x0001, 5}, {0x0002, 1}, {0x0001, 4}};
        EXPECT_EQ(std::vector<WordRun>(table.Runs().begin(), table.Runs().end()), expected)
            << reserved;
        EXPECT_EQ(table.size(), 10u) << reserved;
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// Blocks of sixteen short lines read at once: the vector reader against the
// plain one and against the words the lines hold, for every byte of a block
// replaced by every value; and files whose lines look almost like such
// blocks, loaded into both tables against the words expected.
#include "pattern/IntegerConversion.h"
#include "pattern/LoadPattern.h"
#include "pattern/RunTable.h"
#include "pattern/ShortLineBlock.h"

#include "PatternTestSupport.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The words of a block's text, or nothing when a line is not four hex
// digits and LF: worked out through the integer conversion, not a copy of
// the readers.
std::optional<std::array<uint16_t, kBlockLines>> ExpectedWords(const std::string& text)
{
    std::array<uint16_t, kBlockLines> words{};
    for (size_t i = 0; i < kBlockLines; ++i) {
        const std::string line = text.substr(i * kBlockLineBytes, kBlockLineBytes);
        const std::optional<int32_t> word = ConvertInteger("$" + line.substr(0, 4));
        if (!word || line[4] != '\n')
            return std::nullopt;
        words[i] = static_cast<uint16_t>(*word);
    }
    return words;
}

// The block's text and what follows it (the reader may look past it).
std::string BlockText(size_t first)
{
    std::string text;
    for (size_t i = first; i < first + kBlockLines; ++i)
        text += Hex(Numbered(i)) + "\n";
    return text + std::string(kBlockReadBytes - kBlockBytes, 'z');
}

// Both readers give the form and the runs that the words call for.
void ExpectBlock(const std::string& text, int32_t previous, const std::string& what)
{
    const auto expected = ExpectedWords(text);
    BlockForm expectedForm = BlockForm::Other;
    if (expected) {
        expectedForm = BlockForm::Distinct;
        int32_t before = previous;
        for (const uint16_t word : *expected) {
            if (word == before)
                expectedForm = BlockForm::Repeats;
            before = word;
        }
    }
    for (const auto read : {&ReadBlock, &ReadBlockPlain}) {
        std::array<WordRun, kBlockLines> runs{};
        const BlockForm form = read(text.data(), previous, runs.data());
        ASSERT_EQ(form, expectedForm) << what << (read == &ReadBlock ? " (vector)" : " (plain)");
        if (!expected)
            continue;
        for (size_t i = 0; i < kBlockLines; ++i)
            ASSERT_EQ(runs[i], (WordRun{(*expected)[i], 1}))
                << what << " line " << i << (read == &ReadBlock ? " (vector)" : " (plain)");
    }
}

// Every byte of the block, digits and line ends, replaced by every value:
// lower case, 'x', CR, blanks, bytes above 0x7F, and each hex digit.
TEST(ShortLineBlock, EveryByteReplacedByEveryValue)
{
    const std::string block = BlockText(0);
    for (size_t at = 0; at < kBlockBytes; ++at)
        for (int value = 0; value < 256; ++value) {
            std::string text = block;
            text[at] = static_cast<char>(value);
            ExpectBlock(text, -1, "byte " + std::to_string(at) + " = " + std::to_string(value));
        }
}

// The words of every line place, with letters in either case.
TEST(ShortLineBlock, EveryWordInEveryPlace)
{
    for (size_t first = 0; first < 65536; first += kBlockLines) {
        std::string text = BlockText(first);
        for (size_t i = 0; i < kBlockLines; ++i)
            text.replace(i * kBlockLineBytes, 4, Hex(static_cast<uint16_t>(first + i)));
        ExpectBlock(text, -1, "from " + std::to_string(first));
        for (char& c : text)
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c - 'A' + 'a');
        ExpectBlock(text, -1, "lower case from " + std::to_string(first));
    }
}

// A line that repeats the one before it, in each place, the first against
// the word before the block; and lines that differ only in case.
TEST(ShortLineBlock, RepeatsInEveryPlace)
{
    const std::string block = BlockText(0);
    ExpectBlock(block, Numbered(0), "first repeats the word before");
    ExpectBlock(block, Numbered(0) ^ 1, "first differs from the word before");
    ExpectBlock(block, 0xFFFF0000 | Numbered(0), "the word before as 32 bits");
    for (size_t i = 1; i < kBlockLines; ++i) {
        std::string text = block;
        text.replace(i * kBlockLineBytes, 4, Hex(Numbered(i - 1)));
        ExpectBlock(text, -1, "line " + std::to_string(i) + " repeats");
        std::string mixed = text;
        for (size_t d = 0; d < 4; ++d) {
            char& c = mixed[i * kBlockLineBytes + d];
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c - 'A' + 'a');
        }
        ExpectBlock(mixed, -1, "line " + std::to_string(i) + " repeats in lower case");
    }
}

// Files of numbered short lines with one line of another form at a given
// place: each side of a block's and a batch's boundaries, first and last.
struct NearCase {
    std::string name;
    std::string line;            // replaces the numbered line
    std::vector<uint16_t> words; // what it adds instead (empty: see drop)
    size_t drop = 0;             // words it takes off the end
    std::string error = "";      // its error, which ends the load there
};

struct PlacedCase {
    NearCase near;
    size_t place = 0;
    size_t lines = 0;
};

void PrintTo(const PlacedCase& c, std::ostream* os)
{
    *os << c.near.name << " at " << c.place << " of " << c.lines;
}

std::vector<PlacedCase> PlacedCases()
{
    const std::vector<NearCase> nears = {
        {"LowerCase", "abcd\n", {0xABCD}},
        {"MixedCase", "aBcD\n", {0xABCD}},
        {"ThreeDigits", "ABC\n", {0x0ABC}},
        {"FiveDigits", "12345\n", {0x1234}},
        {"DigitThenX", "1234x2\n", {0x1234, 0x1234}},
        {"XInTheDigits", "12x1\n", {}, 0, "'$12x1' is not a valid integer value"},
        {"CrLf", "1234\r\n", {0x1234}},
        {"CrAlone", "1234\r", {0x1234}},
        {"BlankInTheDigits", "12 4\n", {}, 0, "'$12 4' is not a valid integer value"},
        {"NotAHexDigit", "12G4\n", {}, 0, "'$12G4' is not a valid integer value"},
        {"HighByte",
         "12\xC3"
         "4\n",
         {},
         0,
         "'$12\xC3"
         "4' is not a valid integer value"},
        {"Drop", "0000x-3\n", {}, 3},
        {"RepeatsTheLineBefore", "", {}},
    };
    std::vector<PlacedCase> cases;
    for (const NearCase& near : nears)
        for (const size_t place : {0, 1, 15, 16, 17, 31, 255, 256, 257, 299})
            cases.push_back({near, place, 300});
    // The last line of files whose length is not a whole number of blocks.
    for (const size_t lines : {1, 2, 15, 16, 17, 18, 19, 20, 33, 257, 299}) {
        cases.push_back({{"LastWithoutLineEnd", "abcd", {0xABCD}}, lines - 1, lines});
        cases.push_back({{"LastCrLf", "abcd\r\n", {0xABCD}}, lines - 1, lines});
        cases.push_back({{"LastShort", "ABCDEF\n", {0xABCD}}, lines - 1, lines});
    }
    return cases;
}

class NearShortLines : public testing::TestWithParam<PlacedCase> {};

TEST_P(NearShortLines, LoadTheWordsExpected)
{
    const PlacedCase& c = GetParam();
    std::string text;
    PatternTable words;
    size_t lines = c.lines;
    std::string error;
    for (size_t i = 0; i < c.lines && error.empty(); ++i) {
        if (i != c.place) {
            text += Hex(Numbered(i)) + "\n";
            words.push_back(Numbered(i));
        } else if (c.near.line.empty()) {
            const uint16_t before = words.empty() ? Numbered(1) : words.back();
            text += Hex(before) + "\n";
            words.push_back(before);
        } else {
            text += c.near.line;
            error = c.near.drop > words.size() ? "Range check error" : c.near.error;
            if (!error.empty()) {
                lines = i + 1;
                break;
            }
            words.insert(words.end(), c.near.words.begin(), c.near.words.end());
            words.resize(words.size() - c.near.drop);
        }
    }
    // The lines after a failing one are never read.
    if (!error.empty())
        text += "0000\n";

    PatternTable loadedWords;
    size_t wordLines = 0;
    ExpectLoadOutcome([&] { LoadPatternText(text, loadedWords, wordLines); }, error);
    EXPECT_EQ(loadedWords, words);
    EXPECT_EQ(wordLines, lines);

    RunTable runs;
    size_t runLines = 0;
    ExpectLoadOutcome([&] { LoadPatternText(text, runs, runLines); }, error);
    EXPECT_EQ(runs.Expand(), words);
    EXPECT_EQ(runs, RunTable(words));
    EXPECT_EQ(runLines, lines);
}

INSTANTIATE_TEST_SUITE_P(Blocks, NearShortLines, testing::ValuesIn(PlacedCases()),
                         [](const testing::TestParamInfo<PlacedCase>& info) {
                             return info.param.near.name + "At" + std::to_string(info.param.place)
                                    + "Of" + std::to_string(info.param.lines);
                         });

} // namespace

namespace {

// Lines shorter than short ones (one digit and LF) hold more runs than the
// room reserved from the text's size: the table grows as they come, before
// and between blocks of short lines, and keeps every run.
TEST(NearShortLinesRoom, ShorterLinesOutgrowTheReservedRoom)
{
    for (const size_t shorter : {1, 10, 100, 1000, 5000}) {
        std::string text;
        PatternTable words;
        const auto addShorter = [&](size_t count) {
            for (size_t i = 0; i < count; ++i) {
                text += "0123456789ABCDEF"[i % 16];
                text += "\n";
                words.push_back(static_cast<uint16_t>(i % 16));
            }
        };
        addShorter(shorter);
        for (size_t i = 0; i < 300; ++i) {
            text += Hex(Numbered(i)) + "\n";
            words.push_back(Numbered(i));
        }
        addShorter(shorter);

        RunTable runs;
        size_t lines = 0;
        LoadPatternText(text, runs, lines);
        EXPECT_EQ(runs.Expand(), words) << shorter;
        EXPECT_EQ(runs, RunTable(words)) << shorter;
        EXPECT_EQ(lines, 2 * shorter + 300) << shorter;
        EXPECT_LE(runs.HeapBytes(), 2 * runs.Runs().size() * sizeof(WordRun)) << shorter;
    }
}

} // namespace

namespace {

// Room reserved from the text's size and not used goes back after the load
// when it is most of the table: the longest table keeps one run's bytes.
TEST(NearShortLinesRoom, UnusedRoomGoesBack)
{
    struct Case {
        std::string text;
        size_t heapBytes;
    };
    const std::string longLine = "0001 " + std::string(93, '-') + "x2\n"; // 101 bytes
    std::string longLines;
    for (int i = 0; i < 50; ++i)
        longLines += longLine + "0002x2\n";
    const std::vector<Case> cases = {
        {"FFFFx$3FFFFFFF", sizeof(WordRun)},
        {"0001x2\r\n0002x3", 3 * sizeof(WordRun)}, // two of three runs used: kept
        {longLines, 100 * sizeof(WordRun)},
    };
    for (const Case& c : cases) {
        RunTable runs;
        LoadPatternText(c.text, runs);
        EXPECT_EQ(runs.HeapBytes(), c.heapBytes) << c.text.substr(0, 20);
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// WordsSource against PatternSource: the same words give the same frames, lap
// after lap, whichever way the runs source fills; and the frames come from
// the caller's array as it is at each fill, not from a copy.
#include "pattern/RunTable.h"
#include "stream/FrameConstants.h"
#include "stream/PatternSource.h"
#include "stream/WordsSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

struct WordsCase {
    const char* Name;
    std::function<std::vector<uint16_t>()> Words;
};

void PrintTo(const WordsCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::vector<uint16_t> Counting(size_t count)
{
    std::vector<uint16_t> words(count);
    for (size_t i = 0; i < count; ++i)
        words[i] = uint16_t(i * 7919 + 1);
    return words;
}

// `runs` runs of `length` equal words, each run's word another.
std::vector<uint16_t> LongRuns(size_t runs, size_t length)
{
    std::vector<uint16_t> words;
    for (size_t run = 0; run < runs; ++run)
        words.insert(words.end(), length, uint16_t(run * 31 + 5));
    return words;
}

class WordsSourceTest : public testing::TestWithParam<WordsCase> {};

TEST_P(WordsSourceTest, SameFramesAsTheRunsOfTheSameWords)
{
    const std::vector<uint16_t> words = GetParam().Words();
    const RunTable table(words);
    ASSERT_EQ(table.size(), words.size());
    PatternSource runs(table);
    WordsSource source(words);
    // At least two laps of the table and a few frames more, so that every
    // frame's start falls at another place of the table.
    const size_t frames = 2 * words.size() / FrameWords + 4;
    std::vector<uint16_t> expected(FrameWords);
    std::vector<uint16_t> got(FrameWords);
    for (size_t frame = 0; frame < frames; ++frame) {
        const FrameFill fromRuns = runs.Fill(expected.data());
        const FrameFill fromWords = source.Fill(got.data());
        ASSERT_EQ(fromWords.Words, fromRuns.Words) << "frame " << frame;
        ASSERT_EQ(fromWords.Last, fromRuns.Last) << "frame " << frame;
        ASSERT_EQ(got, expected) << "frame " << frame;
    }
}

const WordsCase kCases[] = {
    {"OneWord", [] { return std::vector<uint16_t>{0xA5A5}; }},
    {"ThreeWords",
     [] {
         return std::vector<uint16_t>{1, 2, 3};
     }},
    {"OneFrame", [] { return Counting(FrameWords); }},
    {"OneFrameAndAWord", [] { return Counting(FrameWords + 1); }},
    {"ThreeFramesLessSeven", [] { return Counting(3 * FrameWords - 7); }},
    // Past the runs source's short tables: it fills from its own copy...
    {"LongTableOfShortRuns", [] { return Counting(100003); }},
    // ...or, for runs this long, run by run.
    {"LongTableOfLongRuns", [] { return LongRuns(211, 997); }},
};

INSTANTIATE_TEST_SUITE_P(Tables, WordsSourceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WordsCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(WordsSourceTest, ReadsTheCallersArrayAtEachFill)
{
    std::vector<uint16_t> words = Counting(FrameWords + 10);
    WordsSource source(words);
    std::vector<uint16_t> frame(FrameWords);
    source.Fill(frame.data());
    EXPECT_EQ(frame.front(), words[0]);
    // The next frame starts at word FrameWords; a change there shows at
    // once, so the source keeps no copy of its own.
    words[FrameWords] = 0xBEEF;
    words[0] = 0xCAFE;
    source.Fill(frame.data());
    EXPECT_EQ(frame[0], 0xBEEF);
    EXPECT_EQ(frame[10], 0xCAFE);
}

} // namespace

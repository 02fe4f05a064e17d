// SPDX-License-Identifier: MIT
// The writer of pattern files: its lines, and that every kind's table loads
// back from what it writes.
#include "PatternTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/gtest_header/KeptCases.h"

#include "pattern/LoadPattern.h"
#include "pattern/PatternWriter.h"
#include "generate/Waveforms.h"

#include <gtest/gtest.h>

namespace {

// Checks the text written for small tables, from their words and from their runs, and that this
// text loads back to the same words. A second suite does the round trip for generated waveforms,
// where the expected text is not spelled out and the number of lines is compared with the number
// of runs instead.
struct WriteCase {
    std::string Name;
    PatternTable Words;
    std::string Text;
};

void PrintTo(const WriteCase* c, std::ostream* os)
{
    *os << c->Name;
}

class PatternWriterTest : public testing::TestWithParam<const WriteCase*> {};

TEST_P(PatternWriterTest, WritesTheLines)
{
    EXPECT_EQ(PatternText(GetParam()->Words), GetParam()->Text);
}

// The same lines from the table's runs, cut in pieces of one and two words:
// adjacent runs of one word make one line.
TEST_P(PatternWriterTest, WritesTheSameLinesFromRuns)
{
    std::vector<WordRun> runs;
    const PatternTable& words = GetParam()->Words;
    // A piece takes two words only where i is a multiple of 3 and the next word is equal, so five
    // equal words are cut into 2, 1 and 2. The bound on i + 1 is tested before words[i + 1] is
    // read.
    for (size_t i = 0; i < words.size();) {
        const uint32_t count =
            i % 3 == 0 && i + 1 < words.size() && words[i + 1] == words[i] ? 2 : 1;
        runs.push_back({words[i], count});
        i += count;
    }
    EXPECT_EQ(PatternText(runs), GetParam()->Text);
}

TEST_P(PatternWriterTest, LoadsBack)
{
    PatternTable loaded;
    // Loads the expected text, not the writer's output, so a fault in the writer does not show up
    // here as a loading failure.
    LoadPatternText(GetParam()->Text, loaded);
    EXPECT_EQ(loaded, GetParam()->Words);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PatternWriterTest,
    KeptCases<WriteCase>({WriteCase{"Empty", {}, ""},
                          WriteCase{"OneWordFourDigits", {0x000F}, "000F\n"},
                          WriteCase{"UpperCase", {0xabcd, 0x1234}, "ABCD\n1234\n"},
                          WriteCase{"RunOfTwo", {0x0001, 0x0001}, "0001x2\n"},
                          WriteCase{"RunsApart", {0, 0, 1, 0}, "0000x2\n0001\n0000\n"},
                          WriteCase{"LongRun", PatternTable(100000, 0xFFFF), "FFFFx100000\n"}}),
    [](const testing::TestParamInfo<const WriteCase*>& info) { return info.param->Name; });

class KindRoundTripTest : public testing::TestWithParam<waveforms::Kind> {};

TEST_P(KindRoundTripTest, EveryRunIsOneLineAndLoadsBack)
{
    waveforms::Parameters parameters;
    parameters.Bits = 10; // short cycles, so the counters repeat too
    parameters.Words = 3000;
    const PatternTable words = waveforms::MakeWaveform(GetParam(), parameters);
    const std::string text = PatternText(words);
    PatternTable loaded;
    size_t lines = 0;
    LoadPatternText(text, loaded, lines);
    EXPECT_EQ(loaded, words);
    // Comparing the words alone would miss a run split over two lines, such as 0001 twice in place
    // of 0001x2, because both load the same. The line count tells them apart.
    EXPECT_EQ(lines, CountRuns(words));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KindRoundTripTest, testing::ValuesIn(kWaveformKinds),
                         [](const testing::TestParamInfo<waveforms::Kind>& info) {
                             return std::string(NameOf(info.param));
                         });

} // namespace

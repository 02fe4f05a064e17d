// SPDX-License-Identifier: MIT
// --pwm against sigrok's pwm decoder, and the exact average of a frequency
// that does not divide the rate.
#include "tests/generate/Decoded.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

namespace {

// Checks composed PWM from two sides: this test has sigrok's decoder measure duty and period,
// while the table test below loads compose's output and counts high words. The last test holds
// compose to its refusals. At 1000 kHz and 1000 Hz a period is 1000 words, so 10000 words hold
// ten.
TEST(PwmDecode, AFrequencyThatDividesTheRateShowsItsDutyAndPeriodExactly)
{
    const DecodedPort port = Decoded({"--pwm", "2:hz=1000,duty=25%", "--words", "10000"}, 1000,
                                     "pwm:data=D2", "pwm=duty-cycle:period");
    // Ten periods: the decoder measures each from one rising edge to the next.
    const std::set<std::string> shown(port.Lines.begin(), port.Lines.end());
    // The set folds repeated lines together, so one period measured differently would add a third
    // entry and fail.
    EXPECT_EQ(shown, (std::set<std::string>{"25.000000%", "1000.0 μs"})) << port.SigrokOut;
    // The set alone would pass on a single measured period; at a duty and a period line each, 16
    // lines take eight.
    EXPECT_GE(port.Lines.size(), 16u) << port.SigrokOut;
}

struct PwmCase {
    std::string Settings;
    unsigned RateKhz;
    uint64_t Words;     // the table: whole periods that last whole words
    uint64_t HighWords; // exactly the duty of them
};

class PwmWordsTest : public testing::TestWithParam<PwmCase> {};

TEST_P(PwmWordsTest, KeepsTheDutyExactlyOverTheTable)
{
    TemporaryFolder folder;
    const RunResult result = RunTool({"compose", "--rate", std::to_string(GetParam().RateKhz),
                                      "--pwm", "0:" + GetParam().Settings});
    ASSERT_EQ(result.Status, 0) << result.Err;
    PatternTable table;
    LoadPattern(folder.Write("pwm.txt", result.Out), table);
    EXPECT_EQ(table.size(), GetParam().Words);
    // Counts words equal to 1, bit 0 alone: a word with another bit set as well would not count.
    EXPECT_EQ(uint64_t(std::count(table.begin(), table.end(), uint16_t{1})), GetParam().HighWords);
    // A period opens with its high level, so word 0 is low only when the duty is 0%.
    EXPECT_EQ(table.front(), GetParam().HighWords > 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Rates, PwmWordsTest,
                         testing::Values(PwmCase{"hz=1000,duty=25%", 1000, 1000, 250},
                                         // 333 1/3 words a period: three periods in 1000 words.
                                         PwmCase{"hz=3000,duty=25%", 1000, 1000, 250},
                                         PwmCase{"hz=7,duty=12.5", 7, 1000, 125},
                                         PwmCase{"hz=500000,duty=50%", 1000, 2, 1},
                                         PwmCase{"hz=1000,duty=0%", 1000, 1000, 0},
                                         PwmCase{"hz=1000,duty=100%", 1000, 1000, 1000}));

TEST(PwmWords, RefusesALevelShorterThanAWordAndABadDuty)
{
    // A period is 1000 words here, so 0.05% is half a word; at 2000 kHz it is exactly one. Duties
    // of 0% and 100% pass above, having a single level.
    const RunResult fast = RunTool({"compose", "--rate", "1000", "--pwm", "0:hz=1000,duty=0.05%"});
    EXPECT_EQ(fast.Status, 2);
    EXPECT_EQ(fast.Err.substr(0, fast.Err.find('\n')),
              "ddspattern: --pwm 0:hz=1000,duty=0.05%: each level at 1000 Hz takes a word or more, "
              "so --rate must be 2000 or more, not 1000");
    const RunResult duty = RunTool({"compose", "--rate", "1000", "--pwm", "0:hz=1000,duty=101%"});
    EXPECT_EQ(duty.Err.substr(0, duty.Err.find('\n')),
              "ddspattern: --pwm 0:hz=1000,duty=101%: duty: '101%' is more than 100%");
}

} // namespace

// SPDX-License-Identifier: MIT
// The Pattern window's texts: a table's words and runs, a period's time.
#include "app/pattern/PatternTexts.h"

#include <gtest/gtest.h>

#include <vector>

// Each Append adds to the same table, so every expected text depends on the calls before it: 1 +
// 1233 + 1 = 1235 words. Equal words appended in succession share a run, which leaves two.
TEST(PatternTexts, WordsAndRunsAreCountedAndGrouped)
{
    RunTable table;
    EXPECT_EQ(WordsText(table), "0 words in 0 runs");
    table.Append(0x8000, 1);
    EXPECT_EQ(WordsText(table), "1 word in 1 run");
    table.Append(0x8000, 1233);
    table.Append(1, 1);
    EXPECT_EQ(WordsText(table), "1 235 words in 2 runs");
}

struct PeriodCase {
    uint64_t Words;
    uint32_t ClockKhz;
    const char* Decimal;
    const char* Text;
};

TEST(PatternTexts, PeriodTakesTheLargestUnitWithAWholePart)
{
    // Periods are words divided by the clock: 1500 words at 1000 kHz last 1.5 ms. A clock of 0
    // gives no time to divide by, so the text names the external clock.
    const std::vector<PeriodCase> cases = {
        {3, 1000, ".", "3 \u00b5s at 1000 kHz"}, {3, 2000, ",", "1,5 \u00b5s at 2000 kHz"},
        {1500, 1000, ".", "1.5 ms at 1000 kHz"}, {2000000, 1, ".", "2000 s at 1 kHz"},
        {5, 0, ".", "at the external clock"},
    };
    for (const PeriodCase& c : cases)
        EXPECT_EQ(PeriodText(c.Words, c.ClockKhz, c.Decimal), c.Text)
            << c.Words << " " << c.ClockKhz;
}

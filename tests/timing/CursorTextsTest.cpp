// SPDX-License-Identifier: MIT
// The cursor read-out's texts: the time of a word at clocks that divide a
// second and at clocks that do not, in the caller's decimal symbol; the
// word in both hex styles and its bits.
#include "timing/CursorTexts.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase {
    size_t Index;
    uint32_t ClockKhz;
    const char* Separator;
    const char* Text;
};

void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << "word " << c.Index << " at " << c.ClockKhz << " kHz";
}

class WordTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(WordTimeTest, TimeOfTheWord)
{
    const TimeCase c = GetParam();
    EXPECT_EQ(WordTimeText(c.Index, c.ClockKhz, c.Separator), c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, WordTimeTest,
    testing::Values(TimeCase{0, 1000, ".", "0 ns"}, TimeCase{1, 40000, ".", "25 ns"},
                    TimeCase{7, 40000, ".", "175 ns"}, TimeCase{40, 40000, ".", "1 µs"},
                    TimeCase{39, 40000, ".", "975 ns"},
                    // 3 kHz: a word lasts a third of a millisecond.
                    TimeCase{1, 3, ".", "333.33333 µs"}, TimeCase{2, 3, ".", "666.66667 µs"},
                    TimeCase{3, 3, ".", "1 ms"}, TimeCase{2999, 3, ".", "999.66667 ms"},
                    TimeCase{3000, 3, ".", "1 s"}, TimeCase{1, 7, ",", "142,85714 µs"},
                    TimeCase{1'000'000, 7, "\u066B", "142\u066B85714 s"},
                    // The last word of the longest table at 1 kHz.
                    TimeCase{1'073'741'822, 1, ".", "1073741.8 s"}, TimeCase{1, 1, ".", "1 ms"},
                    TimeCase{12345, 0, ".", ""}));

TEST(WordHexText, BothStyles)
{
    EXPECT_EQ(WordHexText(0x1234, HexStyle::Prefixed), "0x1234");
    EXPECT_EQ(WordHexText(0xABCD, HexStyle::PatternFile), "ABCD");
    EXPECT_EQ(WordHexText(0x000F, HexStyle::Prefixed), "0x000F");
}

TEST(WordBitsText, FifteenFirstInFours)
{
    EXPECT_EQ(WordBitsText(0x1234), "0001 0010 0011 0100");
    EXPECT_EQ(WordBitsText(0x8001), "1000 0000 0000 0001");
}

TEST(CursorReadoutText, TheTimeOnlyAtAKnownClock)
{
    EXPECT_EQ(CursorReadoutText(1, 0x8001, 3, HexStyle::Prefixed, ","),
              "word 1   333,33333 µs   0x8001   1000 0000 0000 0001");
    EXPECT_EQ(CursorReadoutText(1, 0x8001, 0, HexStyle::PatternFile, ","),
              "word 1   8001   1000 0000 0000 0001");
}

} // namespace

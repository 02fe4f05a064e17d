// SPDX-License-Identifier: MIT
// A run header's board fields, taken from the board detection found: the
// index, the list line, the name as the list shows it and the product id;
// nothing else in the header is touched.
#include "report/runreport/BoardHeader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct HeaderCase {
    const char* Label;
    BoardInfo Board;
    std::string BoardText;
    std::string Name;
};

// Its label, for the test's name.
void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.Label;
}

class BoardHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(BoardHeaderTest, NamesTheBoard)
{
    const HeaderCase& c = GetParam();
    const RunHeader header = BoardHeader(c.Board);
    EXPECT_EQ(header.Device, c.Board.Index);
    EXPECT_EQ(header.BoardText, c.BoardText);
    EXPECT_EQ(header.Name, c.Name);
    EXPECT_EQ(header.ProductId, c.Board.ProductId);
    const RunHeader untouched;
    EXPECT_EQ(header.ClockKhz, untouched.ClockKhz);
    EXPECT_EQ(header.PatternFile, untouched.PatternFile);
    EXPECT_EQ(header.PatternWords, untouched.PatternWords);
    EXPECT_EQ(header.PeriodTicks, untouched.PeriodTicks);
}

INSTANTIATE_TEST_SUITE_P(
    RunHeader, BoardHeaderTest,
    testing::Values(
        HeaderCase{
            "plain", {0, 0x1F, "Recording board"}, "0: Recording board[001F]", "Recording board"},
        HeaderCase{"brackets_and_colons",
                   {5, 0x4D31, "Beta:1[0002]"},
                   "5: Beta:1[0002][4D31]",
                   "Beta:1[0002]"},
        HeaderCase{
            "ends_at_NUL", {31, 0x12345, std::string("Name\0rest", 9)}, "31: Name[12345]", "Name"},
        HeaderCase{"line_breaks_and_bad_bytes",
                   {7, 0xFFFFFFFF,
                    "A\n\xFF\xE2\x80\xAE"
                    "B"},
                   "7: A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                   "B[FFFFFFFF]",
                   "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                   "B"}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.Label); });

} // namespace

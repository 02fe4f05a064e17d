// SPDX-License-Identifier: MIT
// Response data: NR1, NR3, strings, blocks, and one message's replies
// joined with ";" and ended with LF.
#include "scpi/Reply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace scpi;
using namespace std::string_literals;

// Checks response formatting at two levels. The parameterised cases hold text already formatted
// while the suite is instantiated, so the test body only compares two strings. The separate tests
// then combine formatted items into one response message, and parse numbers back to show that no
// precision is lost.
struct FormatCase {
    std::string Formatted;
    std::string Expected;
};

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, AsIeee4882WritesIt)
{
    EXPECT_EQ(GetParam().Formatted, GetParam().Expected);
}

// A block header gives the number of length digits, then the length: 1234 bytes yield 4, then
// 1234. The s suffix keeps the zero byte that a plain literal would end at.
INSTANTIATE_TEST_SUITE_P(
    Data, FormatTest,
    testing::Values(FormatCase{Nr1(0), "0"}, FormatCase{Nr1(-42), "-42"},
                    FormatCase{Nr1(INT64_MIN), "-9223372036854775808"},
                    FormatCase{Nr3(1e7), "1E+07"}, FormatCase{Nr3(-2.5e-3), "-2.5E-03"},
                    FormatCase{Nr3(0.1), "1E-01"}, FormatCase{Nr3(0), "0E+00"},
                    FormatCase{Nr3(std::numeric_limits<double>::infinity()), "9.9E+37"},
                    FormatCase{Nr3(-std::numeric_limits<double>::infinity()), "-9.9E+37"},
                    FormatCase{Nr3(std::nan("")), "9.91E+37"}, FormatCase{QuotedString(""), "\"\""},
                    FormatCase{QuotedString("say \"hi\""), "\"say \"\"hi\"\"\""},
                    FormatCase{QuotedString("a\nb"), "\"a\\x0ab\""},
                    FormatCase{DefiniteBlock(""), "#10"},
                    FormatCase{DefiniteBlock("hello"), "#15hello"},
                    FormatCase{DefiniteBlock(std::string(1234, '\n')),
                               "#41234" + std::string(1234, '\n')},
                    FormatCase{DefiniteBlock("\0\n"s), "#12\0\n"s}));

TEST(ResponseMessage, JoinsWithSemicolonsAndEndsWithLf)
{
    ResponseMessage response;
    EXPECT_TRUE(response.Empty());
    response.Add(Nr1(1));
    // The semicolon inside the quotes is data and must not be taken for a separator.
    response.Add(QuotedString("a;b"));
    response.Add(Nr3(2.5));
    EXPECT_FALSE(response.Empty());
    EXPECT_EQ(response.Terminated(), "1;\"a;b\";2.5E+00\n");
}

// The comparison is exact, so a value such as 1.0 / 3 needs enough digits to parse back to the
// same double.
TEST(ResponseMessage, NumbersReadBack)
{
    for (const double value : {1e7, -2.5e-3, 0.1, 1.0 / 3, 6.02214076e23})
        EXPECT_EQ(std::stod(Nr3(value)), value);
}

} // namespace

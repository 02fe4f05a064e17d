// SPDX-License-Identifier: MIT
#include "pattern/IntegerConversion.h"
#include "pattern/PatternError.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Checks the conversion of text to a signed 32-bit integer, both in the form that answers with an
// optional and in the form that throws. Tables of texts and expected results run through one
// parameterised test, where an empty optional stands for a rejected text. The StrToInt tests then
// cover its return value and the exact wording of the PatternError, including where a long text is
// cut.
struct ConversionCase {
    std::string text;
    std::optional<int32_t> expected;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. The
// quotes make leading and trailing blanks visible.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ConvertIntegerTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertIntegerTest, ConvertsOrRejects)
{
    // Comparing optionals keeps a rejection apart from a zero: "-" expects no value, "-0" expects
    // the value 0.
    EXPECT_EQ(ConvertInteger(GetParam().text), GetParam().expected);
}

constexpr std::nullopt_t kFails = std::nullopt;

// The range is asymmetric: 2147483648 is rejected, -2147483648 is accepted. Leading zeros do not
// count against the range. The last case passes its length because a plain literal would stop at
// the NUL and test "1" instead.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ConvertIntegerTest,
    testing::Values(ConversionCase{"0", 0}, ConversionCase{"7", 7}, ConversionCase{"+5", 5},
                    ConversionCase{"-0", 0}, ConversionCase{"-17", -17},
                    ConversionCase{"00012", 12}, ConversionCase{"2147483647", INT32_MAX},
                    ConversionCase{"0000000000002147483647", INT32_MAX},
                    ConversionCase{"2147483648", kFails}, ConversionCase{"-2147483648", INT32_MIN},
                    ConversionCase{"-2147483649", kFails}, ConversionCase{"4294967295", kFails},
                    ConversionCase{"4294967296", kFails},
                    ConversionCase{"99999999999999999999999", kFails}, ConversionCase{"-", kFails},
                    ConversionCase{"+", kFails}, ConversionCase{"--1", kFails},
                    ConversionCase{"+-1", kFails}, ConversionCase{"- 5", kFails},
                    ConversionCase{"12a", kFails}, ConversionCase{"1e3", kFails},
                    ConversionCase{"1 2", kFails}, ConversionCase{"00x10", kFails},
                    ConversionCase{std::string("1\0", 2), kFails}));

// Hex digits give the 32-bit pattern, so $80000000 is INT32_MIN and $FFFFFFFF is -1. Padding zeros
// are free, but $100000000 needs 33 bits and is rejected. A sign is refused on either side of the
// prefix.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ConvertIntegerTest,
    testing::Values(
        ConversionCase{"$ff", 255}, ConversionCase{"xFF", 255}, ConversionCase{"XfF", 255},
        ConversionCase{"0x10", 16}, ConversionCase{"0X10", 16}, ConversionCase{"$0", 0},
        ConversionCase{"$7FFFFFFF", INT32_MAX}, ConversionCase{"$80000000", INT32_MIN},
        ConversionCase{"$FFFFFFFF", -1}, ConversionCase{"$fffffffe", -2},
        ConversionCase{"$000000000FFFFFFFF", -1}, ConversionCase{"0x00000000012345678", 0x12345678},
        ConversionCase{"$100000000", kFails}, ConversionCase{"$0100000000", kFails},
        ConversionCase{"$", kFails}, ConversionCase{"x", kFails}, ConversionCase{"0x", kFails},
        ConversionCase{"$$1", kFails}, ConversionCase{"0x0x1", kFails},
        ConversionCase{"$12g", kFails}, ConversionCase{"$ 12", kFails},
        ConversionCase{"-$10", kFails}, ConversionCase{"+$10", kFails},
        ConversionCase{"-0x10", kFails}, ConversionCase{"x-1", kFails}));

// Leading spaces are skipped, but a leading tab or line feed is not, and a blank after the digits
// rejects the text.
INSTANTIATE_TEST_SUITE_P(Blanks, ConvertIntegerTest,
                         testing::Values(ConversionCase{"   42", 42}, ConversionCase{" -5", -5},
                                         ConversionCase{"  $1F", 31}, ConversionCase{" 0x1F", 31},
                                         ConversionCase{"42 ", kFails},
                                         ConversionCase{"$1F ", kFails},
                                         ConversionCase{"\t42", kFails},
                                         ConversionCase{"42\t", kFails},
                                         ConversionCase{"\n42", kFails}, ConversionCase{"", kFails},
                                         ConversionCase{"   ", kFails}));

TEST(StrToIntTest, ReturnsTheConvertedNumber)
{
    EXPECT_EQ(StrToInt(" -2147483648"), INT32_MIN);
    EXPECT_EQ(StrToInt("0xFFFFFFFF"), -1);
}

TEST(StrToIntTest, RejectionQuotesTheWholeText)
{
    for (const std::string text : {"", " 12 ", "abc", "2147483648"}) {
        try {
            StrToInt(text);
            // Reached only when StrToInt returns. ADD_FAILURE does not leave the loop, so the
            // remaining texts are still tried.
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const PatternError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

// A field of up to 256 characters is quoted whole; a longer one as its first
// 256 followed by "...", so that a field of megabytes still makes a message
// that fits on the screen.
TEST(StrToIntTest, RejectionCutsAHugeText)
{
    // The cut falls between 256 and 257 characters: 255 nines and "z" are quoted whole, 256 sevens
    // and "z" lose the "z". The last text is rejected for its trailing blanks, and its quote keeps
    // the "1" and 255 of them.
    const struct {
        std::string Text;
        std::string Quoted;
    } cases[] = {
        {std::string(255, '9') + "z", std::string(255, '9') + "z"},
        {std::string(256, '7'), std::string(256, '7')},
        {std::string(256, '7') + "z", std::string(256, '7') + "..."},
        {"1" + std::string(4 << 20, ' '), "1" + std::string(255, ' ') + "..."},
    };
    for (const auto& c : cases) {
        try {
            StrToInt(c.Text);
            ADD_FAILURE() << "no error for a text of " << c.Text.size() << " characters";
        } catch (const PatternError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.Quoted + "' is not a valid integer value")
                << "a text of " << c.Text.size() << " characters";
        }
    }
}

} // namespace

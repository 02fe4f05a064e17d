// SPDX-License-Identifier: MIT
// The tools' whole numbers: decimal (leading zeros too) or hexadecimal after
// 0x, nothing else, within the range asked for.
#include "text/WholeNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Runs WholeNumber over a table of texts, each with its range and the value it must give. A case
// passes from the table into the test body, where the function's answer is compared whole with the
// expected one. A separate test fixes the wording of the complaint for a refused text.
struct NumberCase {
    std::string Text;
    uint64_t Least;
    uint64_t Most;
    // Empty when the text must be refused, whether for its form or for its range.
    std::optional<uint64_t> Value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in NumberCase's namespace.
// The quotes make the blank in " 5" visible.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.Text << "\" in " << c.Least << ".." << c.Most;
}

class WholeNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumberTest, ReadsOnlyWhatItDocuments)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(WholeNumber(c.Text, c.Least, c.Most), c.Value);
}

// With 0 to Max as the range, a small number can be refused only for its form.
constexpr uint64_t Max = UINT64_MAX;

// Limits come in pairs: 31 fits 0..31 and 32 does not. 18446744073709551616 is 2^64, one past Max,
// and must be refused, not wrapped to 0. Likewise "-18446744073709551615" would become 1 if
// negated in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumberTest,
    testing::Values(
        NumberCase{"40000", 0, 40000, 40000}, NumberCase{"0", 0, 40000, 0},
        // A leading zero is decimal, never octal.
        NumberCase{"0100", 0, 40000, 100}, NumberCase{"010", 0, Max, 10},
        NumberCase{"00000000000000000000000001", 0, Max, 1}, NumberCase{"09", 0, Max, 9},
        NumberCase{"0x20", 0, 40000, 32}, NumberCase{"0XfF", 0, Max, 255},
        NumberCase{"0x", 0, Max, std::nullopt}, NumberCase{"0x-1", 0, Max, std::nullopt},
        NumberCase{"0x+1", 0, Max, std::nullopt}, NumberCase{"0x 1", 0, Max, std::nullopt},
        NumberCase{"x20", 0, Max, std::nullopt}, NumberCase{"0b101", 0, Max, std::nullopt},
        NumberCase{"", 0, Max, std::nullopt}, NumberCase{" 0x20", 0, Max, std::nullopt},
        NumberCase{" 5", 0, Max, std::nullopt}, NumberCase{"5 ", 0, Max, std::nullopt},
        NumberCase{"\t5", 0, Max, std::nullopt}, NumberCase{"+5", 0, Max, std::nullopt},
        NumberCase{"-0", 0, Max, std::nullopt}, NumberCase{"-1", 0, Max, std::nullopt},
        NumberCase{"-18446744073709551615", 0, Max, std::nullopt},
        NumberCase{"1e3", 0, Max, std::nullopt}, NumberCase{"1.0", 0, Max, std::nullopt},
        NumberCase{"1 000", 0, Max, std::nullopt}, NumberCase{"1,000", 0, Max, std::nullopt},
        NumberCase{"1_000", 0, Max, std::nullopt}, NumberCase{"fast", 0, Max, std::nullopt},
        NumberCase{"40001", 0, 40000, std::nullopt}, NumberCase{"0", 1, 40000, std::nullopt},
        NumberCase{"31", 0, 31, 31}, NumberCase{"32", 0, 31, std::nullopt},
        NumberCase{"9223372036854775807", 1, 9223372036854775807u, 9223372036854775807u},
        NumberCase{"9223372036854775808", 1, 9223372036854775807u, std::nullopt},
        NumberCase{"18446744073709551615", 0, Max, Max},
        NumberCase{"18446744073709551616", 0, Max, std::nullopt},
        NumberCase{"99999999999999999999999", 0, Max, std::nullopt},
        NumberCase{"0x10000000000000000", 0, Max, std::nullopt}));

// The text is quoted as given and both limits are written in decimal.
TEST(WholeNumberComplaintTest, NamesTheTextAndTheRange)
{
    EXPECT_EQ(WholeNumberComplaint("0100x", 0, 40000),
              "'0100x' is not a whole number from 0 to 40000");
    EXPECT_EQ(WholeNumberComplaint("", 1, 9223372036854775807u),
              "'' is not a whole number from 1 to 9223372036854775807");
}

} // namespace

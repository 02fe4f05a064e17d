// SPDX-License-Identifier: MIT
#include "text/FormatG8.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <string>
#include <utility>

namespace {

struct G8Case {
    long double Value;
    const char* Separator; // UTF-8
    const char* Expected;
};

void PrintTo(const G8Case& c, std::ostream* os)
{
    *os << std::setprecision(21) << c.Value << " '" << c.Separator << "'";
}

class FormatG8Test : public testing::TestWithParam<G8Case> {};

TEST_P(FormatG8Test, RendersEightSignificantDigits)
{
    const G8Case& c = GetParam();
    EXPECT_EQ(FormatG8(c.Value, c.Separator), c.Expected);
}

const auto WorkedExamples = testing::Values(
    G8Case{0.0L, ".", "0"}, G8Case{0.0021L, ".", "0.0021"}, G8Case{0.1536L, ".", "0.1536"},
    G8Case{0.0001L, ".", "0.0001"}, G8Case{0.00009L, ".", "9E-5"},
    G8Case{0.0000025L, ".", "2.5E-6"}, G8Case{0.0000001L, ".", "1E-7"},
    G8Case{7517.0L / 3579545.0L, ".", "0.0020999876"},
    // 12.3456785L lies just below 12.3456785; its 18-digit
    // rounding ends in ...85000..., which then goes up.
    G8Case{12.3456785L, ".", "12.345679"}, G8Case{429.4967294L, ".", "429.49673"},
    G8Case{123456789.0L, ".", "1.2345679E8"}, G8Case{99999999.5L, ".", "1E8"});
INSTANTIATE_TEST_SUITE_P(WorkedExamples, FormatG8Test, WorkedExamples);

const auto Boundaries = testing::Values(
    // Last fixed-point values on either side.
    G8Case{99999999.0L, ".", "99999999"}, G8Case{12345678.4L, ".", "12345678"},
    G8Case{100000000.0L, ".", "1E8"}, G8Case{0.00099999999L, ".", "0.00099999999"},
    // Carry out of the first digit moves the exponent: 9.99999995E-5 -> 1E-4.
    G8Case{0.0000999999995L, ".", "0.0001"}, G8Case{0.00001L, ".", "1E-5"},
    // Integers keep their zeros; no trailing separator.
    G8Case{100.0L, ".", "100"}, G8Case{1.0L, ".", "1"}, G8Case{1234.5L, ".", "1234.5"},
    // Exponent: no '+', no padding, several digits when needed.
    G8Case{1.5e20L, ".", "1.5E20"}, G8Case{1.5e-10L, ".", "1.5E-10"},
    G8Case{2.5e-300L, ".", "2.5E-300"},
    // Below an exact half at the ninth digit: down.
    G8Case{1.2345678499L, ".", "1.2345678"});
INSTANTIATE_TEST_SUITE_P(Boundaries, FormatG8Test, Boundaries);

INSTANTIATE_TEST_SUITE_P(Separator, FormatG8Test,
                         testing::Values(G8Case{0.0021L, ",", "0,0021"},
                                         G8Case{0.0000025L, ",", "2,5E-6"},
                                         G8Case{123456789.0L, ",", "1,2345679E8"},
                                         G8Case{1234.5L, ",", "1234,5"}, G8Case{1.0L, ",", "1"},
                                         // Non-ASCII symbols go in as they are, in UTF-8.
                                         G8Case{0.0021L, "\u066B", "0\u066B0021"},
                                         G8Case{123456789.0L, "\u066B", "1\u066B2345679E8"},
                                         G8Case{1234.5L, "\u2396", "1234\u23965"},
                                         G8Case{0.0000025L, "\u2396", "2\u23965E-6"}));

// The user's symbol is taken whatever single character it is; only an empty
// or longer one (or bytes that are not UTF-8) falls back to the full stop.
class DecimalSymbolTest : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(DecimalSymbolTest, KeepsOneCharacter)
{
    EXPECT_EQ(DecimalSymbol(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, DecimalSymbolTest,
    testing::Values(std::pair{".", "."}, std::pair{",", ","},
                    std::pair{"\u066B", "\u066B"}, // ARABIC DECIMAL SEPARATOR
                    std::pair{"\u2396", "\u2396"}, // DECIMAL SEPARATOR KEY SYMBOL
                    std::pair{"\u00B7", "\u00B7"}, std::pair{"\U0001D7D8", "\U0001D7D8"},
                    std::pair{"'", "'"}, std::pair{"", "."}, std::pair{",,", "."},
                    std::pair{"\u066B\u066B", "."}, std::pair{"\xD9", "."}, std::pair{"\xAB", "."},
                    std::pair{"\xD9\x41", "."}, std::pair{"\xC0\xAE", "."}));

// Qt sets the C library's locale from the environment. In ps_AF its decimal
// point is U+066B, two bytes in UTF-8; the digits must not move with it. The
// build makes the locale from the system's sources into its own folder.
class FormatG8UnderLocaleTest : public FormatG8Test {
protected:
    void SetUp() override
    {
        Previous = std::setlocale(LC_ALL, nullptr);
        ::setenv("LOCPATH", DDSGEN_TEST_LOCALES, 1);
        ASSERT_NE(std::setlocale(LC_ALL, "ps_AF.UTF-8"), nullptr)
            << "ps_AF.UTF-8 not found in " DDSGEN_TEST_LOCALES;
        ASSERT_STREQ(std::localeconv()->decimal_point, "\u066B");
    }
    void TearDown() override { std::setlocale(LC_ALL, Previous.c_str()); }

private:
    std::string Previous;
};

TEST_P(FormatG8UnderLocaleTest, IgnoresTheProcessLocale)
{
    const G8Case& c = GetParam();
    EXPECT_EQ(FormatG8(c.Value, c.Separator), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, FormatG8UnderLocaleTest, WorkedExamples);
INSTANTIATE_TEST_SUITE_P(Boundaries, FormatG8UnderLocaleTest, Boundaries);

// The 18-digit step must round to nearest whatever mode the caller runs in:
// rounded down, the value just below 12.3456785 would show 12.345678.
class FormatG8RoundingModeTest : public testing::TestWithParam<int> {};

TEST_P(FormatG8RoundingModeTest, IgnoresCallersRoundingMode)
{
    const long double JustBelowHalf = std::nextafter(12.3456785L, 0.0L);
    ASSERT_EQ(std::fesetround(GetParam()), 0);
    const std::string Text = FormatG8(JustBelowHalf, ".");
    const int ModeAfter = std::fegetround();
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(Text, "12.345679");
    EXPECT_EQ(ModeAfter, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, FormatG8RoundingModeTest,
                         testing::Values(FE_TONEAREST, FE_DOWNWARD, FE_TOWARDZERO, FE_UPWARD));

} // namespace

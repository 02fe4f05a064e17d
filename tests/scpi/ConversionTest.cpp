// SPDX-License-Identifier: MIT
// Parameters turned into settings: frequencies in whole kHz with units,
// booleans, whole numbers with INFinite, the parameter count, each refusal
// with its code.
#include "scpi/Conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace scpi;

// The one parameter of "X <text>".
Parameter Read(const std::string& text)
{
    // "X" is only a header to carry the parameter; no command table is involved here.
    const ParsedMessage parsed = ParseMessage("X " + text);
    EXPECT_FALSE(parsed.Fault) << text;
    EXPECT_EQ(parsed.Commands.size(), 1u);
    EXPECT_EQ(parsed.Commands.at(0).Parameters.size(), 1u) << text;
    // Returned as a copy, since the parsed message ends with this function. If parsing gave no
    // parameter, at() throws and the test fails instead of reading past the end.
    return parsed.Commands.at(0).Parameters.at(0);
}

// The value, or the refusal's code as a negative number.
template <typename T>
int64_t Outcome(const std::variant<T, Error>& converted)
{
    // The refusal codes are negative and the values expected in these tables are not, so one
    // signed number can stand for either without confusion.
    if (const auto* error = std::get_if<Error>(&converted))
        return error->Code;
    // Count is a struct and has no cast to an integer, so its branch is chosen at compile time;
    // the other results are cast directly. Infinite becomes 1'000'000'000, far above the maximum
    // of 1000 used below, so it can't be mistaken for a count.
    if constexpr (std::is_same_v<T, Count>)
        return std::get<Count>(converted).Infinite ? 1'000'000'000
                                                   : int64_t(std::get<Count>(converted).Value);
    else
        return int64_t(std::get<T>(converted));
}

struct ConversionCase {
    std::string Text;
    int64_t Expected; // the value, or the refusal's (negative) code
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes a failing case show its text.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.Text;
}

// The bounds are in kHz, so 40000 is 40 MHz. MIN, MAX and DEF answer with these three values.
const WholeRange ClockKHz{.Minimum = 1, .Maximum = 40000, .Default = 10000};

class FrequencyTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(FrequencyTest, InWholeKHz)
{
    EXPECT_EQ(Outcome(FrequencyKHz(Read(GetParam().Text), ClockKHz)), GetParam().Expected);
}

// A number without a suffix is in Hz: 1e7 is 10000 kHz, while 1500 is 1.5 kHz and refused as not
// whole. 1.001 has no exact binary form, yet "1.001 MHz" must give 1001. "1e300 GHz" fits no
// integer type and must still come out as a range error. "#H10" is refused here, although whole
// numbers accept it.
INSTANTIATE_TEST_SUITE_P(
    Frequencies, FrequencyTest,
    testing::Values(
        ConversionCase{"10 kHz", 10}, ConversionCase{"10KHZ", 10}, ConversionCase{"1e7", 10000},
        ConversionCase{"1e7Hz", 10000}, ConversionCase{"40MHZ", 40000},
        ConversionCase{"40mhz", 40000}, ConversionCase{"1.001 MHz", 1001},
        ConversionCase{".001GHz", 1000}, ConversionCase{"MIN", 1}, ConversionCase{"maximum", 40000},
        ConversionCase{"DEF", 10000}, ConversionCase{"40001 kHz", DataOutOfRange},
        ConversionCase{"0", DataOutOfRange}, ConversionCase{"-5 kHz", DataOutOfRange},
        ConversionCase{"1e300 GHz", DataOutOfRange},
        ConversionCase{"10.5 kHz", IllegalParameterValue},
        ConversionCase{"1500", IllegalParameterValue}, ConversionCase{"ON", IllegalParameterValue},
        ConversionCase{"10 s", InvalidSuffix}, ConversionCase{"10 %", InvalidSuffix},
        ConversionCase{"\"10\"", StringDataNotAllowed},
        ConversionCase{"#12ab", BlockDataNotAllowed}, ConversionCase{"#H10", DataTypeError}));

class BooleanTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(BooleanTest, OnOrOff)
{
    EXPECT_EQ(Outcome(Boolean(Read(GetParam().Text))), GetParam().Expected);
}

// A number is not simply tested against zero: 0.4 is off, while 5 and #H2 are on. A suffix is
// refused even where the number alone would do, as in "1 s".
INSTANTIATE_TEST_SUITE_P(Booleans, BooleanTest,
                         testing::Values(ConversionCase{"ON", 1}, ConversionCase{"off", 0},
                                         ConversionCase{"1", 1}, ConversionCase{"0", 0},
                                         ConversionCase{"0.4", 0}, ConversionCase{"5", 1},
                                         ConversionCase{"#B0", 0}, ConversionCase{"#H2", 1},
                                         ConversionCase{"1 s", SuffixNotAllowed},
                                         ConversionCase{"YES", IllegalParameterValue},
                                         ConversionCase{"'ON'", StringDataNotAllowed},
                                         ConversionCase{"#11x", BlockDataNotAllowed}));

// "#H3E9" below is 1001, the first value past this maximum.
const WholeRange Frames{.Minimum = 1, .Maximum = 1000, .Default = 10};

struct WholeCase {
    std::string Text;
    bool InfiniteAllowed;
    int64_t Expected; // 1'000'000'000 for INFinite
};

// Only the text is shown, so the two "INF" cases print alike; the index in the test's name tells
// them apart.
void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << c.Text;
}

class WholeNumberTest : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumberTest, CountOrInfinite)
{
    EXPECT_EQ(
        Outcome(WholeNumberOrInfinite(Read(GetParam().Text), Frames, GetParam().InfiniteAllowed)),
        GetParam().Expected);
}

// The value counts, not the notation: 1e3 is 1000 and #H10 is 16. INFinite has just its short and
// long form, so "INFIN" is refused. With infinite not allowed, "INF" is an illegal value, but MIN
// still works.
INSTANTIATE_TEST_SUITE_P(
    WholeNumbers, WholeNumberTest,
    testing::Values(
        WholeCase{"5", true, 5}, WholeCase{"1e3", true, 1000}, WholeCase{"#H10", true, 16},
        WholeCase{"INF", true, 1'000'000'000}, WholeCase{"infinite", true, 1'000'000'000},
        WholeCase{"INF", false, IllegalParameterValue}, WholeCase{"MIN", false, 1},
        WholeCase{"MAX", true, 1000}, WholeCase{"DEFault", true, 10},
        WholeCase{"0", true, DataOutOfRange}, WholeCase{"1001", true, DataOutOfRange},
        WholeCase{"#H3E9", true, DataOutOfRange}, WholeCase{"2.5", true, IllegalParameterValue},
        WholeCase{"5 s", true, SuffixNotAllowed}, WholeCase{"INFIN", true, IllegalParameterValue},
        WholeCase{"\"5\"", true, StringDataNotAllowed},
        WholeCase{"#0", true, BlockDataNotAllowed}));

struct CountCase {
    std::string Message;
    int Fault;
};

class ParameterCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(ParameterCountTest, OneOrTwo)
{
    // The last two arguments are the fewest and the most parameters allowed, both included: one
    // and two pass, none is a missing parameter and three are one too many.
    const auto fault = ParameterCount(ParseMessage(GetParam().Message).Commands.at(0), 1, 2);
    // An empty result means the count is right, and it is mapped to NoError so that one comparison
    // serves every case.
    EXPECT_EQ(fault ? fault->Code : NoError, GetParam().Fault);
}

INSTANTIATE_TEST_SUITE_P(Counts, ParameterCountTest,
                         testing::Values(CountCase{"X", MissingParameter},
                                         CountCase{"X 1", NoError}, CountCase{"X 1,2", NoError},
                                         CountCase{"X 1,2,3", ParameterNotAllowed}));

} // namespace

// SPDX-License-Identifier: MIT
// The waveform tables: worked examples per kind, defaults, and the
// parameters refused.
#include "generate/Waveforms.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

using waveforms::Kind;
using waveforms::MakeWaveform;
using waveforms::Parameters;

// Builds Parameters from the arguments the cases vary most, offset before amplitude. An argument
// left empty reaches MakeWaveform as an empty optional, which selects that kind's default; only
// the bit width has a fixed default here, 16.
Parameters With(std::optional<uint32_t> words, std::optional<double> offset = {},
                std::optional<double> amplitude = {}, unsigned bits = 16,
                std::optional<double> duty = {})
{
    // Parameters takes amplitude before offset, the reverse of this function's arguments. Both are
    // optional doubles, so a swap would still compile: With(8, 20, 10, 16, 25) must mean offset 20
    // and amplitude 10, a square between 30 and 10.
    return {words, amplitude, offset, bits, duty};
}

struct WaveCase {
    std::string Name;
    Kind Shape;
    Parameters Choice;
    // The complete expected table, so its size is also the expected length.
    PatternTable Words;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const WaveCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The plain TESTs below share this suite name without using the fixture. They do not collide,
// since the parameterized cases run as Examples/WaveformTest.
class WaveformTest : public testing::TestWithParam<WaveCase> {};

TEST_P(WaveformTest, GivesTheWords)
{
    EXPECT_EQ(MakeWaveform(GetParam().Shape, GetParam().Choice), GetParam().Words);
}

// Worked by hand: word = floor(offset + amplitude * f + 0.5).
INSTANTIATE_TEST_SUITE_P(
    Examples, WaveformTest,
    testing::Values(
        // 100 + 100 sin(k pi / 4): 100, 170.7, 200, 170.7, 100, 29.3, 0, 29.3
        WaveCase{"Sine8", Kind::Sine, With(8, 100, 100), {100, 171, 200, 171, 100, 29, 0, 29}},
        // 127.5 + 127.5 sin: the halves round up
        WaveCase{"Sine8BitDefaults", Kind::Sine, With(4, {}, {}, 8), {128, 255, 128, 0}},
        WaveCase{"SineOffsetOnlyTakesLargestAmplitude",
                 Kind::Sine,
                 With(4, 1000),
                 {1000, 2000, 1000, 0}},
        WaveCase{"Triangle8", Kind::Triangle, With(8, 4, 4), {0, 2, 4, 6, 8, 6, 4, 2}},
        // levels -1, -0.2, 0.6, 0.6, -0.2
        WaveCase{"TriangleOdd", Kind::Triangle, With(5, 10, 10), {0, 8, 16, 16, 8}},
        WaveCase{"Sawtooth5", Kind::Sawtooth, With(5, 4, 4), {0, 2, 4, 6, 8}},
        WaveCase{"SawtoothHalfCodes", Kind::Sawtooth, With(4, 1.5, 1.5), {0, 1, 2, 3}},
        WaveCase{"SawtoothOneWordIsTheBottom", Kind::Sawtooth, With(1, 50, 20), {30}},
        WaveCase{"SawtoothFullScale", Kind::Sawtooth, With(3), {0, 32768, 65535}},
        WaveCase{"SquareDefaults", Kind::Square, With(4), {0xFFFF, 0xFFFF, 0, 0}},
        WaveCase{"SquareDuty25",
                 Kind::Square,
                 With(8, 20, 10, 16, 25),
                 {30, 30, 10, 10, 10, 10, 10, 10}},
        // 10 * 25 % = 2.5 words, rounded up to 3
        WaveCase{"SquareDutyRoundsHalfUp",
                 Kind::Square,
                 With(10, 20, 10, 16, 25),
                 {30, 30, 30, 10, 10, 10, 10, 10, 10, 10}},
        WaveCase{"SquareDuty0", Kind::Square, With(3, 20, 10, 16, 0), {10, 10, 10}},
        WaveCase{"SquareDuty100", Kind::Square, With(3, 20, 10, 16, 100), {30, 30, 30}},
        WaveCase{"ConstantDefaultIsMidScale", Kind::Constant, With(3), {0x8000, 0x8000, 0x8000}},
        WaveCase{"Constant8BitDefault", Kind::Constant, With(2, {}, {}, 8), {0x80, 0x80}},
        WaveCase{"ConstantOffset", Kind::Constant, With(2, 0x1234), {0x1234, 0x1234}},
        WaveCase{"Counter", Kind::Counter, With(5), {0, 1, 2, 3, 4}},
        WaveCase{"Gray", Kind::Gray, With(8), {0, 1, 3, 2, 6, 7, 5, 4}},
        WaveCase{"WalkingDefaultsTo8Bits",
                 Kind::WalkingOne,
                 With({}, {}, {}, 8),
                 {1, 2, 4, 8, 16, 32, 64, 128}},
        WaveCase{"WalkingWraps",
                 Kind::WalkingOne,
                 With(12, {}, {}, 10),
                 {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1, 2}}),
    [](const testing::TestParamInfo<WaveCase>& info) { return info.param.Name; });

// An 8-bit cycle has 256 words, so 258 words reach two past the wrap. The Gray code of i is i ^ (i
// >> 1): for 255 that is 255 ^ 127 = 0x80, and word 256 starts again from 0.
TEST(WaveformTest, CountersWrapAtTheirWidth)
{
    const PatternTable counter = MakeWaveform(Kind::Counter, With(258, {}, {}, 8));
    EXPECT_EQ(counter[255], 255);
    EXPECT_EQ(counter[256], 0);
    EXPECT_EQ(counter[257], 1);
    const PatternTable gray = MakeWaveform(Kind::Gray, With(258, {}, {}, 8));
    EXPECT_EQ(gray[255], 0x80); // Gray code of 255
    EXPECT_EQ(gray[256], 0);
    EXPECT_EQ(gray[257], 1);
}

// With no length given, a 12-bit Gray table is one full cycle of 4096 words. The size is asserted
// first because the step from last word to first changes a single bit only over a full cycle:
// 0x800 back to 0.
TEST(WaveformTest, GrayChangesOneBitPerWordRoundTheCycle)
{
    const PatternTable gray = MakeWaveform(Kind::Gray, With({}, {}, {}, 12));
    ASSERT_EQ(gray.size(), 4096u);
    // The modulo pairs word 4095 with word 0. std::popcount accepts unsigned types only, hence the
    // cast of the XOR.
    for (size_t i = 0; i < gray.size(); ++i)
        EXPECT_EQ(std::popcount(unsigned(gray[i] ^ gray[(i + 1) % gray.size()])), 1) << i;
}

// Passes empty Parameters rather than With(), so the struct's own default width is tested too. A
// change to any sine default must be matched in the sample file, or this fails.
TEST(WaveformTest, DefaultSineIsTheSamplePattern)
{
    PatternTable sample;
    LoadPattern(SAMPLE_PATTERN, sample);
    EXPECT_EQ(MakeWaveform(Kind::Sine, {}), sample);
}

struct DefaultLengthCase {
    Kind Shape;
    unsigned Bits;
    size_t Words;
};

class DefaultLengthTest : public testing::TestWithParam<DefaultLengthCase> {};

// Only the size is compared; the words themselves are left to the other tests.
TEST_P(DefaultLengthTest, IsOneCycle)
{
    EXPECT_EQ(MakeWaveform(GetParam().Shape, With({}, {}, {}, GetParam().Bits)).size(),
              GetParam().Words);
}

// Counter and Gray run through every code, 2^bits words (2^12 = 4096), and WalkingOne takes one
// word a bit. The other kinds listed take 1024, whatever width is given here.
INSTANTIATE_TEST_SUITE_P(Kinds, DefaultLengthTest,
                         testing::Values(DefaultLengthCase{Kind::Sine, 8, 1024},
                                         DefaultLengthCase{Kind::Square, 16, 1024},
                                         DefaultLengthCase{Kind::Constant, 16, 1024},
                                         DefaultLengthCase{Kind::Counter, 12, 4096},
                                         DefaultLengthCase{Kind::Gray, 16, 65536},
                                         DefaultLengthCase{Kind::WalkingOne, 16, 16}));

// Every kind keeps to its bit width, over the whole range of widths.
class WidthTest : public testing::TestWithParam<std::tuple<Kind, unsigned>> {};

// 1000 words carry the 8-bit counters past their wrap at 256, where an unmasked value would exceed
// 255. At 11 and 16 bits the counter stops at 999, short of the top. The table must not be empty,
// as the result of max_element is dereferenced.
TEST_P(WidthTest, WordsFitTheWidth)
{
    const auto [kind, bits] = GetParam();
    const PatternTable words = MakeWaveform(kind, With(1000, {}, {}, bits));
    const unsigned top = (1u << bits) - 1;
    EXPECT_LE(*std::max_element(words.begin(), words.end()), top);
}

// Takes the kinds from kWaveformKinds, so a kind added to that list is tested here without further
// change.
INSTANTIATE_TEST_SUITE_P(KindsAndWidths, WidthTest,
                         testing::Combine(testing::ValuesIn(kWaveformKinds),
                                          testing::Values(8u, 11u, 16u)));

struct RefusedCase {
    std::string Name;
    Kind Shape;
    Parameters Choice;
    std::string Message;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.Name;
}

class RefusedTest : public testing::TestWithParam<RefusedCase> {};

// Passes only if MakeWaveform throws GenerateError with exactly this message. Another exception
// type is not caught here, and GoogleTest reports it as a failure.
TEST_P(RefusedTest, SaysWhy)
{
    try {
        MakeWaveform(GetParam().Shape, GetParam().Choice);
        ADD_FAILURE() << "no error";
    } catch (const GenerateError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().Message);
    }
}

const std::string kRange16 = "the offset must be 0 to 65535";

// Limits apply before rounding: 1000 - 1000.5 is -0.5, which would round to 0 yet is refused, and
// 65000 + 600 = 65600 passes the top of 65535. NaN needs its own case because every ordered
// comparison with it is false, so a test for "below 0 or above top" would let it through.
INSTANTIATE_TEST_SUITE_P(
    Parameters, RefusedTest,
    testing::Values(
        RefusedCase{"Bits7", Kind::Counter, With({}, {}, {}, 7), "the bit width must be 8 to 16"},
        RefusedCase{"Bits17", Kind::Sine, With({}, {}, {}, 17), "the bit width must be 8 to 16"},
        RefusedCase{"NoWords", Kind::Sine, With(0), "the number of words must be 1 to 16777216"},
        RefusedCase{"TooManyWords", Kind::Counter, With(16777217),
                    "the number of words must be 1 to 16777216"},
        RefusedCase{"NegativeOffset", Kind::Constant, With(1, -1), kRange16},
        RefusedCase{"OffsetAboveTop", Kind::Sine, With(1, 65535.5), kRange16},
        RefusedCase{"OffsetAbove8BitTop", Kind::Triangle, With(1, 256, 0, 8),
                    "the offset must be 0 to 255"},
        RefusedCase{"OffsetNotANumber", Kind::Sine, With(1, std::nan("")), kRange16},
        RefusedCase{"NegativeAmplitude", Kind::Sine, With(1, 100, -1),
                    "the amplitude must not be negative"},
        RefusedCase{"BelowZero", Kind::Sawtooth, With(1, 1000, 1000.5),
                    "offset 1000 and amplitude 1000.5 leave the range 0 to 65535"},
        RefusedCase{"AboveTop", Kind::Square, With(1, 65000, 600),
                    "offset 65000 and amplitude 600 leave the range 0 to 65535"},
        RefusedCase{"DutyAbove100", Kind::Square, With(1, {}, {}, 16, 100.5),
                    "the duty cycle must be 0 to 100 percent"},
        RefusedCase{"NegativeDuty", Kind::Square, With(1, {}, {}, 16, -1),
                    "the duty cycle must be 0 to 100 percent"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.Name; });

// The round trip also proves the names distinct: if two kinds shared one, the lookup could return
// only one of them and the other would fail.
TEST(KindNamesTest, EveryKindHasItsOwnName)
{
    for (const Kind kind : kWaveformKinds)
        EXPECT_EQ(WaveformNamed(NameOf(kind)), kind);
    // The lookup is case-sensitive, and a name without a match gives an empty optional rather than
    // an exception.
    EXPECT_EQ(WaveformNamed("Sine"), std::nullopt);
    EXPECT_EQ(WaveformNamed(""), std::nullopt);
}

} // namespace

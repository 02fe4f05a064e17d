// SPDX-License-Identifier: MIT
// ddspattern compose: the table's length, the words against each signal's
// definition (loaded back with the pattern loader), Gray steps, refusals,
// and the memory a long table takes while it is written.
#include "tests/generate/ComposeRefusal.h"
#include "tests/pattern/PatternTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"
#include "generate/ComposedPort.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <utility>

namespace {

// "--clock 0:3" and so on, split into the option and its value.
std::vector<PortSignal> Signals(const std::vector<std::string>& args)
{
    std::vector<PortSignal> signals;
    // The arguments are read in pairs, and the test on i + 1 keeps args[i + 1] in range: an option
    // left without a value at the end is passed over.
    for (size_t i = 0; i + 1 < args.size(); i += 2)
        signals.push_back(ParseSignal(args[i], args[i + 1]));
    return signals;
}

// Expands the runs that ComposeRuns hands to the callback into one word per entry, so that a test
// can index the table by time.
PatternTable Compose(const std::vector<PortSignal>& signals, uint32_t count)
{
    PatternTable words;
    ComposeRuns(signals, count, [&](std::span<const WordRun> runs) {
        // The callback may be called with part of the table at a time, so words adds up over the
        // calls, while the comparison of neighbours covers the runs within one span.
        for (size_t i = 0; i < runs.size(); ++i) {
            if (i > 0) {
                EXPECT_NE(runs[i].Word, runs[i - 1].Word) << "runs not joined";
            }
            words.insert(words.end(), runs[i].Count, runs[i].Word);
        }
    });
    return words;
}

// ---- the table's length: one period of the port ----

struct LengthCase {
    std::string Name;
    std::vector<std::string> Args;
    // The expected words in one period, with no --words to cut it.
    uint64_t Length;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ComposeLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(ComposeLengthTest, IsTheLeastCommonMultipleOfThePeriods)
{
    const std::vector<PortSignal> signals = Signals(GetParam().Args);
    // std::nullopt stands for a command line without --words, which asks for the whole common
    // period.
    EXPECT_EQ(ComposedLength(signals, std::nullopt), GetParam().Length);
}

// Each expected length follows from the signals' own periods. A clock takes 2 * DIV words, a
// counter or Gray group of w bits 2^w * DIV, a PRBS of order n 2^n - 1, and a sequence its digit
// count. ClockGraySequence has 10, 24 and 7: 10 and 24 make 120, and 7 shares no factor with it,
// so 840. SharedFactors has 12, 36 and 4, which all divide 36, so a plain product would be wrong
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeLengthTest,
    testing::Values(
        LengthCase{"Clock", {"--clock", "0"}, 2}, LengthCase{"SlowClock", {"--clock", "0:3"}, 6},
        LengthCase{"Constant", {"--const", "0-7:5"}, 1},
        LengthCase{"ClockAndCounter", {"--clock", "0", "--counter", "1-4"}, 16},
        LengthCase{"CounterAndPrbs7", {"--counter", "1-4:2", "--prbs", "5:7"}, 32 * 127},
        LengthCase{"SequenceAndClock", {"--seq", "0:011", "--clock", "1"}, 6},
        LengthCase{
            "ClockGraySequence", {"--clock", "0:5", "--gray", "1-3:3", "--seq", "4:0110101"}, 840},
        LengthCase{"TwoPrbs", {"--prbs", "0:9", "--prbs", "1:11"}, 511 * 2047},
        LengthCase{"Prbs20", {"--prbs", "0:20"}, 1048575},
        LengthCase{
            "SharedFactors", {"--clock", "0:6", "--counter", "1-2:9", "--seq", "3:0101"}, 36}),
    [](const testing::TestParamInfo<LengthCase>& info) { return info.param.Name; });

TEST(ComposeLengthTest, LongerThanATableIsRefusedUnlessCut)
{
    // Order 31 repeats after 2^31 - 1 words, about twice the 2^30 - 1 a table holds, so this one
    // signal is enough to pass the limit.
    const std::vector<PortSignal> prbs31 = Signals({"--prbs", "0:31"});
    try {
        ComposedLength(prbs31, std::nullopt);
        // Reached only when nothing was thrown; without it a missing refusal would pass unnoticed.
        ADD_FAILURE() << "not refused";
    } catch (const GenerateError& error) {
        EXPECT_STREQ(error.what(), "the signals (--prbs 0:31) repeat after 2147483647 words, "
                                   "more than a table holds (1073741823): cut it with --words N");
    }
    // A cut replaces the period as the length. The limit itself is still accepted, while one word
    // more and a cut to zero words are refused.
    EXPECT_EQ(ComposedLength(prbs31, 1000), 1000u);
    EXPECT_EQ(ComposedLength(prbs31, kMostPatternWords), kMostPatternWords);
    EXPECT_THROW(ComposedLength(prbs31, kMostPatternWords + 1), GenerateError);
    EXPECT_THROW(ComposedLength(prbs31, 0), GenerateError);
    // A period beyond 64 bits is refused without overflowing.
    const std::vector<PortSignal> huge =
        Signals({"--clock", "0:4294967291", "--clock", "1:4294967279", "--clock", "2:4294967231"});
    // The three periods are twice a prime just below 2^32 and share only the factor 2, so their
    // common multiple is near 2^97. CommonPeriod answers such a value with nullopt rather than a
    // wrapped number, which might look like a length that fits.
    EXPECT_EQ(CommonPeriod(huge), std::nullopt);
    EXPECT_THROW(ComposedLength(huge, std::nullopt), GenerateError);
    // A cut length does not depend on the period, so it works even where the period has no 64-bit
    // value.
    EXPECT_EQ(ComposedLength(huge, 5), 5u);
}

// ---- the words, from each signal's definition ----

struct WordsCase {
    std::string Name;
    std::vector<std::string> Args;
    size_t Length;
    // Works out the word from t alone, independently of the generator, so that the two can
    // disagree.
    std::function<uint16_t(size_t)> Word; // word t, from the definitions
};

void PrintTo(const WordsCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The binary-reflected Gray code of a step: neighbouring steps differ in one bit. Step 5 (101)
// gives 111 and step 6 (110) gives 101.
uint16_t Gray(size_t step)
{
    return uint16_t(step ^ (step >> 1));
}

class ComposeWordsTest : public testing::TestWithParam<WordsCase> {};

// Goes the whole way through the tool: arguments, composing, the written text and the loader,
// unlike the length tests, which call the generator directly.
TEST_P(ComposeWordsTest, FileLoadsBackIntoTheDefinedWords)
{
    const WordsCase& c = GetParam();
    std::vector<std::string> args{"compose"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const RunResult result = RunTool(args);
    ASSERT_EQ(result.Status, 0) << result.Err;
    // These signals give the tool nothing to report, so even a successful run must leave standard
    // error empty.
    EXPECT_EQ(result.Err, "");
    PatternTable loaded;
    LoadPatternText(result.Out, loaded);
    // Has to stop the test on a mismatch, since the loop below indexes loaded up to c.Length.
    ASSERT_EQ(loaded.size(), c.Length);
    for (size_t t = 0; t < c.Length; ++t)
        ASSERT_EQ(loaded[t], c.Word(t)) << "word " << t;
    // One line per run of equal words.
    EXPECT_EQ(size_t(std::count(result.Out.begin(), result.Out.end(), '\n')), CountRuns(loaded));
}

// The lengths without --words are whole common periods: 2, 32 and 3 make 96 in the first case, 6
// and 4 make 12 in the second. CutByWords goes past the counter's 65536 words, so word 65536 must
// be 0 again, as the cast to uint16_t gives. SignalsRunOnPastThePeriod cuts a period of 2 at 5
// words, which ends in the middle of a period: 4, 0, 4, 0, 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeWordsTest,
    testing::Values(WordsCase{"ClockCounterSequence",
                              {"--clock", "0", "--counter", "1-4:2", "--seq", "7:011"},
                              96,
                              [](size_t t) {
                                  // Shifts bind tighter than |, so each field is placed before
                                  // they are joined. At t = 5 the clock gives 1, the counter 2 <<
                                  // 1 = 4 and the sequence's third digit 128, together 133.
                                  return uint16_t((t % 2) | ((t / 2) % 16) << 1
                                                  | (std::string("011")[t % 3] == '1') << 7);
                              }},
                    WordsCase{"TwoClocksAndAConstant",
                              {"--clock", "3:3", "--clock", "15:2", "--const", "8-11:0xA"},
                              12,
                              [](size_t t) {
                                  // At t = 5 the first clock is high (5 / 3 = 1) and the second
                                  // low (5 / 2 = 2, even), so the word is 0xA08.
                                  return uint16_t(((t / 3) % 2) << 3 | ((t / 2) % 2) << 15 | 0xA00);
                              }},
                    WordsCase{"GrayOnHighBits",
                              {"--gray", "12-15:5"},
                              80,
                              [](size_t t) { return uint16_t(Gray((t / 5) % 16) << 12); }},
                    WordsCase{"CutByWords",
                              {"--counter", "0-15", "--words", "70000"},
                              70000,
                              [](size_t t) { return uint16_t(t); }},
                    WordsCase{"SignalsRunOnPastThePeriod",
                              {"--seq", "2:10", "--words", "5"},
                              5,
                              [](size_t t) { return uint16_t(t % 2 == 0 ? 4 : 0); }},
                    WordsCase{"PrbsBesideAClock",
                              {"--prbs", "4:7:1", "--clock", "0"},
                              254,
                              [](size_t t) {
                                  // From seed 1: 0000001, then a(t) = a(t-7) xor a(t-6).
                                  static const std::vector<bool> bits = [] {
                                      // Two periods of 127 bits, because the clock's period of 2
                                      // doubles the table to 254 words. The static is filled on
                                      // the first call and kept, so the recurrence is not run
                                      // again for each word.
                                      std::vector<bool> a(254);
                                      a[6] = true;
                                      // The first seven bits are the start state, with only a[6]
                                      // set. The next one to come is a[12] = a[5] xor a[6] = 1,
                                      // then a[13] = a[6] xor a[7] = 1.
                                      for (size_t i = 7; i < a.size(); ++i)
                                          a[i] = a[i - 7] != a[i - 6];
                                      return a;
                                  }();
                                  return uint16_t(bits[t] << 4 | (t % 2));
                              }}),
    [](const testing::TestParamInfo<WordsCase>& info) { return info.param.Name; });

class GrayTest : public testing::TestWithParam<std::string> {};

// Each step changes exactly one bit of the group, and one period holds
// every code of the group once.
TEST_P(GrayTest, OneBitChangesPerStepAndEveryCodeComes)
{
    const std::vector<PortSignal> signals = Signals({"--gray", GetParam()});
    const PortSignal& gray = signals[0];
    // Fits 32 bits, as ComposedLength refuses whatever is longer than kMostPatternWords.
    const uint32_t length = ComposedLength(signals, std::nullopt);
    const PatternTable words = Compose(signals, length);
    ASSERT_EQ(words.size(), length);
    std::set<uint16_t> codes;
    // Visits the first word of each step. The length is a whole number of steps, so the inner loop
    // stays within the table.
    for (size_t t = 0; t < words.size(); t += gray.Divider) {
        // No bit outside the group may be driven, which also keeps the codes counted below to the
        // group's own.
        EXPECT_EQ(words[t] & ~gray.Mask(), 0) << t;
        codes.insert(words[t]);
        // The code must hold for all Divider words, or a change within a step would escape the
        // comparison of step starts.
        for (size_t i = t; i < t + gray.Divider; ++i)
            ASSERT_EQ(words[i], words[t]) << i;
        // The remainder takes the last step back to word 0, so the table's wrap must change a
        // single bit too. For 4-9:3 there are 64 * 3 = 192 words, and the step at 189 is compared
        // with word 0.
        const uint16_t next = words[(t + gray.Divider) % words.size()];
        EXPECT_EQ(std::popcount(unsigned(words[t] ^ next)), 1) << t;
    }
    // There are 2^Width steps in a period, so this many distinct codes means that none came twice.
    EXPECT_EQ(codes.size(), size_t(1) << gray.Width());
}

// Bit 7 alone is the smallest group, with two codes, and 0-15 the largest, with 65536 and no bit
// outside it.
INSTANTIATE_TEST_SUITE_P(Groups, GrayTest, testing::Values("0-3", "4-9:3", "0-15", "7", "2-13:2"));

// ---- refusals ----

TEST_P(ComposeRefusalTest, SaysWhyWithStatusTwo)
{
    std::vector<std::string> args{"compose"};
    args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
    const RunResult result = RunTool(args);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    // Compares the whole text, so a second message or a missing hint fails as well. The cases give
    // only the part between the program's name and the hint.
    EXPECT_EQ(result.Err, "ddspattern: " + GetParam().Message
                              + "\nTry 'ddspattern compose --help' for more information.\n");
}

// TooLong expects (2^23 - 1) * (2^31 - 1) words: the two periods share no factor, so they
// multiply. The ranges quoted in the messages follow from the width: four bits hold 0 to 15, and
// an order 7 seed is 1 to 127, as a zero state would never leave zero. In the long cases the 256
// characters kept include the leading "0:", which leaves 254 digits before the dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeRefusalTest,
    testing::Values(
        RefusalCase{"NoSignal",
                    {},
                    "no signal to compose: give at least one of --clock, --counter, --gray, "
                    "--prbs, --seq, --const, --uart, --spi, --i2c, --can, --i2s, --ws2812, "
                    "--onewire, --dmx and --pwm"},
        RefusalCase{"Overlap",
                    {"--clock", "3", "--counter", "0-3"},
                    "--clock 3 and --counter 0-3 both drive bit 3"},
        RefusalCase{"SameKindOverlap",
                    {"--const", "4-7:1", "--const", "6:0"},
                    "--const 4-7:1 and --const 6:0 both drive bit 6"},
        RefusalCase{"TooLong",
                    {"--prbs", "0:23", "--prbs", "1:31"},
                    "the signals (--prbs 0:23, --prbs 1:31) repeat after 18014396353609729 "
                    "words, more than a table holds (1073741823): cut it with --words N"},
        RefusalCase{"WordsAboveTheLimit",
                    {"--clock", "0", "--words", "1073741824"},
                    "--words must be 1 to 1073741823, not 1073741824"},
        RefusalCase{"BitOutOfRange",
                    {"--clock", "16"},
                    "--clock 16: '16' is not a bit 0 to 15 or bits N-M"},
        RefusalCase{"BitsHighToLow",
                    {"--counter", "7-4"},
                    "--counter 7-4: bits 7-4 go from the low bit to the high one: 4-7"},
        RefusalCase{
            "ClockOnAGroup", {"--clock", "0-1"}, "--clock 0-1: takes a single bit, not 0-1"},
        RefusalCase{"ZeroDivider",
                    {"--clock", "0:0"},
                    "--clock 0:0: DIV: '0' is not a whole number from 1 to 4294967295"},
        RefusalCase{"PrbsOrder",
                    {"--prbs", "0:8"},
                    "--prbs 0:8: '8' is not a sequence order: 7, 9, 11, 15, 20, 23 or 31"},
        RefusalCase{"PrbsZeroSeed",
                    {"--prbs", "0:7:0"},
                    "--prbs 0:7:0: SEED: '0' is not a whole number from 1 to 127"},
        RefusalCase{"SequenceDigits",
                    {"--seq", "0:0120"},
                    "--seq 0:0120: the sequence is one or more of the digits 0 and 1"},
        RefusalCase{"ConstantTooWide",
                    {"--const", "4-7:16"},
                    "--const 4-7:16: VALUE: '16' is not a whole number from 0 to 15"},
        RefusalCase{"MissingValue", {"--const", "4-7"}, "--const 4-7: expected BITS:VALUE"},
        RefusalCase{"Operand", {"--clock", "0", "DDS.txt"}, "unexpected operand 'DDS.txt'"},
        // A signal of 100 KB is named by its first 256 characters.
        RefusalCase{"LongSequenceNamedShort",
                    {"--seq", "0:" + std::string(100000, '1'), "--seq", "0:1"},
                    "--seq 0:" + std::string(254, '1') + "... and --seq 0:1 both drive bit 0"},
        RefusalCase{"LongFieldQuotedShort",
                    {"--seq", "0:" + std::string(100000, '2')},
                    "--seq 0:" + std::string(254, '2')
                        + "...: the sequence is one or more of the digits 0 and 1"},
        RefusalCase{"LongBitsQuotedShort",
                    {"--clock", std::string(1000, '9')},
                    "--clock " + std::string(256, '9') + "...: '" + std::string(256, '9')
                        + "...' is not a bit 0 to 15 or bits N-M"}),
    RefusalName);

// ---- memory: a long table is written as it is generated ----

// ddspattern compose with `args` run to its end, its output thrown away:
// its exit status, and its peak resident memory in KiB.
std::pair<int, long> ComposeInChild(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"compose"};
    all.insert(all.end(), args.begin(), args.end());
    // A process of its own makes the peak that of the program, without the memory of the test and
    // of the tests run before it.
    const RunResult run = RunMeasured(DDSPATTERN_PROGRAM, all, {}, Stream::Discarded());
    EXPECT_EQ(run.Err, "");
    // A reading of zero would meet any upper bound, so it must fail here.
    EXPECT_GT(run.PeakKilobytes, 0);
    return {run.Status, run.PeakKilobytes};
}

TEST(ComposeMemoryTest, LongTableKeepsMemorySmall)
{
    // The smallest table gives the program's own footprint, which the long table is then measured
    // against.
    const auto [smallStatus, small] = ComposeInChild({"--clock", "0"});
    EXPECT_EQ(smallStatus, 0);
    // 16777214 words: 32 MiB as a table of words.
    const auto [largeStatus, large] = ComposeInChild({"--prbs", "0:23", "--clock", "1"});
    EXPECT_EQ(largeStatus, 0);
    std::printf("peak %ld KiB, against %ld KiB for a table of two words\n", large, small);
    // The 4 MiB allowed for growth is an eighth of the table's 32 MiB, so holding all the words at
    // once would fail.
    EXPECT_LT(large, small + 4096);
}

// A megabyte at 4 Mbaud and 40000 kHz is 10 words a bit, 10^8 words: 200 MB
// as a table of words, far above the bound; the program holds the payload
// (1 MB) and its values, and writes the words as they are placed.
TEST(ComposeMemoryTest, ALongUartMessageIsWrittenAsItIsPlaced)
{
    TemporaryFolder folder;
    std::string payload(1u << 20, '\0');
    // 37 is odd, so each block of 256 bytes holds every value once, and i >> 8 changes the order
    // from one block to the next. Byte 0 is 0, but byte 256 is 1.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 37) ^ (i >> 8));
    const std::string file = folder.Write("payload.bin", payload);
    const std::string uart = "0:baud=4000000,file=" + file;
    const RunResult run =
        RunMeasured(DDSPATTERN_PROGRAM, {"compose", "--rate", "40000", "--uart", uart}, {},
                    Stream::Discarded());
    EXPECT_EQ(run.Status, 0) << run.Err;
    // 40000000 words a second over 4000000 baud is exactly 10, so no edge has to be rounded and
    // the reported error is zero.
    EXPECT_EQ(run.Err, "ddspattern: --uart " + uart
                           + ": 10.000 words per bit, timing error at most 0.00 % of a bit\n");
    EXPECT_GT(run.PeakKilobytes, 0);
    // The bound is given in MiB and the peak in KiB, hence the factor 1024.
    EXPECT_LT(run.PeakKilobytes, PEAK_MEMORY_BOUND_MIB * 1024)
        << "peak resident memory " << run.PeakKilobytes << " KiB";
    std::printf("peak resident memory of 10^8 words of UART: %ld KiB\n", run.PeakKilobytes);
}

} // namespace

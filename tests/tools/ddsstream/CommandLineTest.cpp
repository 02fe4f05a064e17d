// SPDX-License-Identifier: MIT
// ddsstream's command line: what each option sets, the numbers of seconds
// in ticks, and every command line that cannot be run, which must end with
// status 2, its complaint and the usage, before the board is touched.
#include "tools/ddspattern/Arguments.h"
#include "tools/ddsstream/RunDdsStream.h"
#include "runcontrol/RunSettings.h"
#include "tools/ddsstream/StreamOptions.h"
#include "tests/recording_board/RecordingBoardControl.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace control = RecordingBoardControl;

// One command line that must parse, with the whole set of options it must lead to. An option the
// line leaves out is expected at its default.
struct OptionsCase {
    // Becomes the test's name suffix through the generator at the end of the instantiation, so it
    // may hold only ASCII letters, digits and underscores, and no two cases may share one.
    std::string Name;
    std::vector<std::string> Args;
    StreamOptions Expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of its type. Without it a failing case would be shown as raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Builds an expected value by applying one change to the defaults. The parameter is a plain
// function pointer, so the lambdas passed in must capture nothing.
StreamOptions With(void (*change)(StreamOptions&))
{
    // Starting from the defaults makes a case also check that its options leave the other compared
    // fields alone.
    StreamOptions options;
    change(options);
    return options;
}

class OptionsTest : public testing::TestWithParam<OptionsCase> {};

// Compares the parsed options with the expected ones field by field, so that a failure names the
// field. A field added to StreamOptions is checked only once it has a line of its own here.
TEST_P(OptionsTest, SetWhatTheySay)
{
    std::ostringstream out;
    std::ostringstream err;
    const auto parsed = ParseStreamOptions(GetParam().Args, out, err);
    // The parser returns either options or an exit status. The assertion stops the test on a
    // status, since the std::get below would throw, and shows the complaint that explains it.
    ASSERT_TRUE(std::holds_alternative<StreamOptions>(parsed)) << err.str();
    const StreamOptions& o = std::get<StreamOptions>(parsed);
    const StreamOptions& e = GetParam().Expected;
    EXPECT_EQ(o.List, e.List);
    EXPECT_EQ(o.Device, e.Device);
    EXPECT_EQ(o.ClockKhz, e.ClockKhz);
    EXPECT_EQ(o.Pattern, e.Pattern);
    EXPECT_EQ(o.Limit.Frames, e.Limit.Frames);
    EXPECT_EQ(o.Limit.Words, e.Limit.Words);
    EXPECT_EQ(o.Limit.MaxTicks, e.Limit.MaxTicks);
    EXPECT_EQ(o.Limit.StopAtLimit, e.Limit.StopAtLimit);
    EXPECT_EQ(o.PeriodTicks, e.PeriodTicks);
    EXPECT_EQ(o.Json, e.Json);
    EXPECT_EQ(o.CsvFile, e.CsvFile);
    EXPECT_EQ(o.Quiet, e.Quiet);
    // A command line that parses must leave both streams empty.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTest,
    testing::Values(
        OptionsCase{"Defaults", {}, StreamOptions()},
        OptionsCase{"List", {"--list"}, With([](StreamOptions& o) { o.List = true; })},
        OptionsCase{"Everything",
                    {"--device", "5", "--clock", "40000", "--pattern", "sine.txt", "--frames", "35",
                     "--interval", "0.5", "--json", "--csv", "frames.csv", "-q"},
                    With([](StreamOptions& o) {
                        o.Device = 5;
                        o.ClockKhz = 40000;
                        o.Pattern = "sine.txt";
                        o.Limit.Frames = 35;
                        // A tick is 100 ns, so 0.5 s is 0.5 * 10,000,000 = 5,000,000 ticks.
                        o.PeriodTicks = 5000000;
                        o.Json = true;
                        o.CsvFile = "frames.csv";
                        o.Quiet = true;
                    })},
        OptionsCase{"EqualsForm",
                    {"--device=0", "--clock=1", "--words=1048576", "--quiet"},
                    With([](StreamOptions& o) {
                        // The values are joined to their options by an equals sign here, where the
                        // case above gives them as separate arguments; both forms must be read
                        // alike.
                        o.Device = 0;
                        o.ClockKhz = 1;
                        o.Limit.Words = 1048576;
                        o.Quiet = true;
                    })},
        OptionsCase{"OneMt", {"--1mt"}, With([](StreamOptions& o) { o.Limit.StopAtLimit = true; })},
        OptionsCase{"TenSeconds", {"--seconds", "10"}, With([](StreamOptions& o) {
                        o.Limit.MaxTicks = 100000000;
                    })},
        OptionsCase{"ExternalClockExplicit", {"--clock", "0"}, StreamOptions()},
        OptionsCase{"LongestInterval", {"--interval", "86400"}, With([](StreamOptions& o) {
                        // 86,400 s * 10,000,000 ticks is the longest interval accepted. It does
                        // not fit in 32 bits, so the period has to be kept and computed in 64.
                        o.PeriodTicks = 864000000000;
                    })},
        OptionsCase{
            "ShortOptionsAsIperf3", {"-t", "2.5", "-i", "0.25", "-J"}, With([](StreamOptions& o) {
                // The short forms must set the same fields as --seconds, --interval and --json:
                // 2.5 s gives 25,000,000 ticks and 0.25 s gives 2,500,000.
                o.Limit.MaxTicks = 25000000;
                o.PeriodTicks = 2500000;
                o.Json = true;
            })},
        OptionsCase{"LeadingZerosAreDecimal",
                    {"--clock", "0100", "--device", "010", "--words", "0008"},
                    With([](StreamOptions& o) {
                        // Read as octal, 0100 would be 64, 010 would be 8, and 0008 would not be a
                        // number at all.
                        o.ClockKhz = 100;
                        o.Device = 10;
                        o.Limit.Words = 8;
                    })}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return info.param.Name; });

struct TicksCase {
    std::string Text;
    // Holds no value when the text must be refused, either because it is not a plain decimal
    // number or because it lies above 1,000,000,000 s.
    std::optional<int64_t> Ticks;
};

// The quotation marks keep the empty text and the one with a leading blank recognisable in a
// failure message.
void PrintTo(const TicksCase& c, std::ostream* os)
{
    *os << '"' << c.Text << '"';
}

class SecondsToTicksTest : public testing::TestWithParam<TicksCase> {};

// Digits finer than a tick are cut off, not rounded: 0.00000019 s is 1.9 ticks and gives 1, and
// 0.00076805 s is 7680.5 ticks and gives 7680.
TEST_P(SecondsToTicksTest, ExactDecimal)
{
    // Comparing the optionals themselves keeps zero apart from a refusal: "0" converts to 0 ticks
    // here, and it is the --seconds option that turns it down.
    EXPECT_EQ(SecondsToTicks(GetParam().Text), GetParam().Ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SecondsToTicksTest,
    testing::Values(
        TicksCase{"10", 100000000}, TicksCase{"0.3", 3000000}, TicksCase{"0.0000001", 1},
        TicksCase{"0.00000019", 1}, TicksCase{"0.00076805", 7680}, TicksCase{"1.", 10000000},
        TicksCase{".5", 5000000}, TicksCase{"000.25", 2500000}, TicksCase{"0", 0},
        TicksCase{"1000000000", 10000000000000000}, TicksCase{"1000000000.0000001", std::nullopt},
        TicksCase{"99999999999999999999", std::nullopt}, TicksCase{"", std::nullopt},
        TicksCase{".", std::nullopt}, TicksCase{"-1", std::nullopt}, TicksCase{"+1", std::nullopt},
        TicksCase{"1e3", std::nullopt}, TicksCase{"1.2.3", std::nullopt},
        TicksCase{" 1", std::nullopt}, TicksCase{"1,5", std::nullopt}));

// ---- command lines that cannot be run ----

struct UsageCase {
    std::vector<std::string> Args;
    std::string Message; // the first line on standard error, after "ddsstream: "
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    for (const std::string& arg : c.Args)
        *os << arg << ' ';
}

class UsageErrorTest : public testing::TestWithParam<UsageCase> {
protected:
    // Clears the recording before each case, so that the calls checked at the end of the test can
    // come only from its own command line.
    void SetUp() override { control::Reset(); }
};

// Runs the whole tool in-process on string streams, so one case covers the exit status, both
// outputs and the calls that reached the recording board.
TEST_P(UsageErrorTest, ExitsWithTwoBeforeTheBoard)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunDdsStream(GetParam().Args, out, err), 2);
    EXPECT_EQ(out.str(), "");
    const std::string text = err.str();
    // Only the first line is compared, and in full, so a change to the wording of a complaint must
    // be made in the table as well.
    EXPECT_EQ(text.substr(0, text.find('\n')), "ddsstream: " + GetParam().Message);
    // The leading line feed in the searched text requires the usage to start on a line of its own
    // after the complaint.
    EXPECT_NE(text.find("\nUsage: ddsstream [--device N] [--clock KHZ] [--pattern FILE]\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("Try 'ddsstream --help' for more information.\n")) << text;
    // An empty list proves that the arguments were refused before any board call was made.
    EXPECT_EQ(control::Calls(), std::vector<std::string>());
}

// Some cases guard against less obvious mistakes. Converted to unsigned 64 bits,
// -18446744073709551615 wraps round to 1, which would pass as a clock. An exclusion names its
// options in a fixed order and by their long names, so -t with --frames is reported as --seconds.
// In the last case the escape and bell characters must be printed as \x1b and \x07, not sent raw
// to the terminal.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrorTest,
    testing::Values(
        UsageCase{{"--clock", "40001"}, "--clock: '40001' is not a whole number from 0 to 40000"},
        UsageCase{{"--clock", "-1"}, "--clock: '-1' is not a whole number from 0 to 40000"},
        UsageCase{{"--clock", "fast"}, "--clock: 'fast' is not a whole number from 0 to 40000"},
        UsageCase{{"--frames", "0"},
                  "--frames: '0' is not a whole number from 1 to 9223372036854775807"},
        UsageCase{{"--frames", "-5"},
                  "--frames: '-5' is not a whole number from 1 to 9223372036854775807"},
        UsageCase{{"--words", "0"},
                  "--words: '0' is not a whole number from 1 to 9223372036854775807"},
        UsageCase{{"--device", "32"}, "--device: '32' is not a whole number from 0 to 31"},
        UsageCase{{"--seconds", "0"},
                  "--seconds: '0' is not a number of seconds from 0.0000001 to 1000000000"},
        UsageCase{{"--seconds", "1e3"},
                  "--seconds: '1e3' is not a number of seconds from 0.0000001 to 1000000000"},
        UsageCase{{"--interval", "0.0009"},
                  "--interval: '0.0009' is not a number of seconds from 0.001 to 86400"},
        UsageCase{{"--interval", "86400.1"},
                  "--interval: '86400.1' is not a number of seconds from 0.001 to 86400"},
        UsageCase{{"--bogus"}, "The following argument was not expected: --bogus"},
        UsageCase{{"DDS.txt"}, "The following argument was not expected: DDS.txt"},
        UsageCase{{"--frames", "3", "--words", "4"}, "--frames excludes --words"},
        UsageCase{{"--seconds", "1", "--1mt"}, "--seconds excludes --1mt"},
        UsageCase{{"--words", "9", "--1mt"}, "--words excludes --1mt"},
        UsageCase{{"--csv"}, "--csv: 1 required FILE missing"},
        UsageCase{{"--list", "--device"}, "--device: 1 required N missing"},
        UsageCase{{"--clock", "0100x"}, "--clock: '0100x' is not a whole number from 0 to 40000"},
        UsageCase{{"--clock", "-18446744073709551615"},
                  "--clock: '-18446744073709551615' is not a whole number from 0 to 40000"},
        UsageCase{{"--frames", "99999999999999999999999"},
                  "--frames: '99999999999999999999999' is not a whole number from 1 to "
                  "9223372036854775807"},
        UsageCase{{"-t", "1", "--frames", "2"}, "--seconds excludes --frames"},
        UsageCase{{"--play", "a.raw", "--pattern", "b.txt"}, "--pattern excludes --play"},
        UsageCase{{"--loop", "2"}, "--loop requires --play"},
        UsageCase{{"--play", "a.raw", "--loop", "0"},
                  "--loop: '0' is not a whole number from 1 to 9223372036854775807"},
        UsageCase{{"--pattern", "a", "--clock", "\x1b]0;pwned\a"},
                  "--clock: '\\x1b]0;pwned\\x07' is not a whole number from 0 to 40000"}));

// ---- whole numbers: the same rules in ddsstream and ddspattern ----

struct WholeCase {
    // A text and the number it stands for, whatever the limits of a single option: 40001 has a
    // value here although --clock refuses it.
    std::string Text;
    std::optional<uint64_t> Value; // nothing: refused by both
};

void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << '"' << c.Text << '"';
}

class SameNumbersTest : public testing::TestWithParam<WholeCase> {
protected:
    void SetUp() override { control::Reset(); }
};

// Reads each text three times, as --clock, as --frames and with ddspattern's ParseWholeNumber.
// What the text means must agree throughout; only the accepted range differs.
TEST_P(SameNumbersTest, BothToolsReadTheSameValue)
{
    const WholeCase& c = GetParam();
    // ddsstream's --clock (0 to 40000) and --frames (1 to 2^63 - 1).
    for (const auto& [option, least, most] :
         {std::tuple{"--clock", uint64_t{0}, uint64_t{40000}},
          std::tuple{"--frames", uint64_t{1}, uint64_t{INT64_MAX}}}) {
        // Fresh streams for each option, because the complaint is compared from the very start of
        // the error text.
        std::ostringstream out;
        std::ostringstream err;
        const auto parsed = ParseStreamOptions(std::vector<std::string>{option, c.Text}, out, err);
        // The check for a value comes first, since an empty optional must not be dereferenced. For
        // "0" this is true for --clock and false for --frames; for "40001" it is the other way
        // round.
        const bool inRange = c.Value && *c.Value >= least && *c.Value <= most;
        if (!inRange) {
            ASSERT_TRUE(std::holds_alternative<int>(parsed)) << option;
            EXPECT_EQ(std::get<int>(parsed), 2);
            EXPECT_TRUE(err.str().starts_with("ddsstream: " + std::string(option) + ": '" + c.Text
                                              + "' is not a whole number from "
                                              + std::to_string(least) + " to "
                                              + std::to_string(most) + "\n"))
                << err.str();
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<StreamOptions>(parsed)) << option << err.str();
        const StreamOptions& o = std::get<StreamOptions>(parsed);
        // The option is a C string, so it is turned into a std::string to compare its text and not
        // its address.
        EXPECT_EQ(std::string(option) == "--clock" ? o.ClockKhz : o.Limit.Frames, *c.Value);
    }
    // ddspattern's numbers (0 to 2^32 - 1).
    if (c.Value && *c.Value <= UINT32_MAX) {
        // 4294967295 is the last value taken here; 4294967296 must throw below, though --frames
        // accepts it.
        EXPECT_EQ(ParseWholeNumber("--words", c.Text), *c.Value);
    } else {
        EXPECT_THROW(ParseWholeNumber("--words", c.Text), UsageError);
    }
}

// Hexadecimal is accepted with either 0x or 0X, so 0X9C40 is 40000, while a leading zero alone
// stays decimal. Signs, blanks, fractions and exponents are refused. Neighbouring values sit on
// both sides of each upper limit: 40000, 2^32 - 1 and 2^63 - 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, SameNumbersTest,
    testing::Values(WholeCase{"0100", 100}, WholeCase{"010", 10}, WholeCase{"40000", 40000},
                    WholeCase{"0", 0}, WholeCase{"0x20", 32}, WholeCase{"0X9C40", 40000},
                    WholeCase{" 0x20", {}}, WholeCase{"0x20 ", {}}, WholeCase{"", {}},
                    WholeCase{"+5", {}}, WholeCase{"-1", {}},
                    WholeCase{"-18446744073709551615", {}}, WholeCase{"1e3", {}},
                    WholeCase{"1.5", {}}, WholeCase{"40001", 40001},
                    WholeCase{"4294967295", 4294967295u}, WholeCase{"4294967296", 4294967296u},
                    WholeCase{"9223372036854775807", 9223372036854775807u},
                    WholeCase{"9223372036854775808", 9223372036854775808u},
                    WholeCase{"99999999999999999999999", {}}));

// Help that was asked for is a success: it goes to standard output with status 0, whereas the
// usage after a mistake goes to standard error with status 2.
TEST(HelpTest, BeginsWithTheSynopsis)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunDdsStream(std::vector<std::string>{"--help"}, out, err), 0);
    EXPECT_TRUE(
        out.str().starts_with("Usage: ddsstream [--device N] [--clock KHZ] [--pattern FILE]\n"
                              "                 [-t S | --frames N | --words N | --1mt]\n"
                              "                 [-i S] [-J] [--csv FILE] [--metrics FILE] [-q]\n"
                              "       ddsstream --list\n"))
        << out.str();
}

TEST(HelpTest, DescribesEveryOption)
{
    for (const char* help : {"--help", "-h"}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunDdsStream(std::vector<std::string>{help}, out, err), 0);
        EXPECT_EQ(err.str(), "");
        // Each piece is looked for separately, so the help may be reordered, but a piece must not
        // be broken across lines.
        for (const char* option :
             {"--list", "--device N", "--clock KHZ", "--pattern FILE", "-t,--seconds S",
              "--frames N", "--words N", "--1mt", "-i,--interval S", "-J,--json", "--csv FILE",
              "--metrics FILE", "-q,--quiet", "0100 is 100", "--version",
              "Exit status: 0 every frame went out whole, 1"})
            EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
}

TEST(HelpTest, Version)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunDdsStream(std::vector<std::string>{"--version"}, out, err), 0);
    // Only the prefix is fixed, so a new version number does not break the test.
    EXPECT_TRUE(out.str().starts_with("ddsstream ")) << out.str();
    EXPECT_EQ(err.str(), "");
}

} // namespace

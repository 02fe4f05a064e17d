// SPDX-License-Identifier: MIT
// A port as an editor holds it: its argument list, its faults in the rows
// they belong to with the tools' messages, its length and timing lines, and
// its command line, which bash runs into the same pattern as composing the
// form in-process.
#include "generate/PortForm.h"

#include "generate/ComposedPort.h"
#include "pattern/PatternWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// A row of the kind with the given field texts (by place in its form).
SignalRow Row(Kind kind, std::initializer_list<std::pair<size_t, std::string>> texts)
{
    SignalRow row = DefaultRow(kind);
    for (const auto& [field, text] : texts)
        row.Values[field].Text = text;
    return row;
}

TEST(PortFormTest, ArgumentsInTheTablesOrderThenRateAndWords)
{
    const PortForm port{
        {Row(Kind::Uart, {{0, "3"}, {3, "even"}}), Row(Kind::Clock, {{0, "0"}})}, 1000, 4096};
    EXPECT_EQ(ComposeArguments(port),
              (std::vector<std::string>{"--uart", "3:baud=115200,parity=even,text=Hi", "--clock",
                                        "0", "--rate", "1000", "--words", "4096"}));
    EXPECT_EQ(ComposeArguments(PortForm{{Row(Kind::Counter, {})}, {}, {}}),
              (std::vector<std::string>{"--counter", "0-3"}));
}

TEST(PortFormTest, CommandLineQuotesWhatTheShellWouldRead)
{
    const PortForm port{{Row(Kind::Uart, {{9, "it's 5$"}})}, 1000, {}};
    EXPECT_EQ(ComposeCommandLine(port),
              "ddspattern compose --uart '0:baud=115200,text=it'\\''s 5$' --rate 1000");
}

TEST(PortFormTest, FirstFreeBitIsTheLowestNoParsedRowDrives)
{
    EXPECT_EQ(FirstFreeBit({}), 0);
    EXPECT_EQ(FirstFreeBit({{Row(Kind::Counter, {}), Row(Kind::Clock, {{0, "4"}})}, {}, {}}), 5);
    // A row that does not parse holds no bit.
    EXPECT_EQ(FirstFreeBit({{Row(Kind::Clock, {{1, "0"}})}, {}, {}}), 0);
    EXPECT_EQ(FirstFreeBit({{Row(Kind::Constant, {{0, "0-15"}, {1, "5"}})}, {}, {}}), 16);
}

TEST(PortFormTest, LengthAndTimingOfAComposablePort)
{
    const PortReport report = CheckPort({{Row(Kind::Clock, {{0, "1"}}), Row(Kind::Uart, {{0, "0"}}),
                                          Row(Kind::Counter, {{0, "2-5"}})},
                                         1000,
                                         {}});
    ASSERT_TRUE(report.Composable()) << report.Fault;
    EXPECT_EQ(report.Fault, "");
    ASSERT_EQ(report.Rows.size(), 3u);
    EXPECT_EQ(report.Rows[0].Timing, "");
    EXPECT_EQ(report.Rows[1].Timing, "--uart 0:baud=115200,text=Hi: 8.681 words per bit, timing "
                                     "error at most 5.60 % of a bit");
    for (const RowReport& row : report.Rows)
        EXPECT_EQ(row.Fault, "");
    // The counter's 16 words repeated until the UART's lead and 20 bits fit.
    EXPECT_EQ(*report.Words, 192u);
    EXPECT_EQ(report.Signals.size(), 3u);
}

struct FaultCase {
    std::string Name;
    PortForm Port;
    std::vector<std::string> RowFaults; // each row's, "" for none
    std::string TableFault;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PortFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(PortFaultTest, MarksTheRowsItBelongsTo)
{
    const PortReport report = CheckPort(GetParam().Port);
    EXPECT_FALSE(report.Composable());
    ASSERT_EQ(report.Rows.size(), GetParam().RowFaults.size());
    for (size_t i = 0; i < report.Rows.size(); ++i)
        EXPECT_EQ(report.Rows[i].Fault, GetParam().RowFaults[i]) << "row " << i;
    EXPECT_EQ(report.Fault, GetParam().TableFault);
}

const std::string kShared = "--clock 0 and --uart 0:baud=115200,text=Hi both drive bit 0";
const std::string kPrbs31 = "the signals (--prbs 0:31) repeat after 2147483647 words, more than a "
                            "table holds (1073741823): cut it with --words N";

INSTANTIATE_TEST_SUITE_P(
    Faults, PortFaultTest,
    testing::Values(
        FaultCase{"BitDrivenTwice",
                  {{Row(Kind::Clock, {}), Row(Kind::Counter, {{0, "4-7"}}), Row(Kind::Uart, {})},
                   1000,
                   {}},
                  {kShared, "", kShared},
                  ""},
        FaultCase{
            "BadValue",
            {{Row(Kind::Uart, {{1, "0"}}), Row(Kind::Clock, {{0, "5"}})}, 1000, {}},
            {"--uart 0:baud=0,text=Hi: baud: '0' is not a whole number from 1 to 20000000", ""},
            ""},
        FaultCase{"RateTooLow",
                  {{Row(Kind::OneWire, {})}, 100, {}},
                  {"--onewire 0:hex=CC44: the 6 us pulse of a 1 at standard speed takes 6 words or "
                   "more, so --rate must be 1000 or more, not 100"},
                  ""},
        FaultCase{"NoRate",
                  {{Row(Kind::Pwm, {})}, {}, {}},
                  {"--pwm 0:hz=1000,duty=25%: a signal given in time needs --rate KHZ, the clock "
                   "the pattern will be streamed at"},
                  ""},
        FaultCase{"RateOutOfRange",
                  {{Row(Kind::Clock, {})}, 40001, {}},
                  {""},
                  "--rate: '40001' is not a whole number from 1 to 40000"},
        FaultCase{
            "TableOverTheLimit", {{Row(Kind::Prbs, {{1, "31"}})}, {}, {}}, {kPrbs31}, kPrbs31},
        FaultCase{
            "WordsShorterThanATransaction",
            {{Row(Kind::Uart, {}), Row(Kind::Clock, {{0, "1"}})}, 1000, 10},
            {"--words 10 is shorter than --uart 0:baud=115200,text=Hi, which lasts 183 words", ""},
            "--words 10 is shorter than --uart 0:baud=115200,text=Hi, which lasts 183 words"},
        FaultCase{"NoSignal",
                  {{}, {}, {}},
                  {},
                  "no signal to compose: give at least one of --clock, --counter, --gray, --prbs, "
                  "--seq, --const, --uart, --spi, --i2c, --can, --i2s, --ws2812, --onewire, "
                  "--dmx and --pwm"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

// The pattern ComposeRuns writes for the form's signals.
std::string ComposedInProcess(const PortForm& port)
{
    const PortReport report = CheckPort(port);
    EXPECT_TRUE(report.Composable()) << report.Fault;
    std::ostringstream out;
    if (report.Composable())
        ComposeRuns(report.Signals, *report.Words,
                    [&](std::span<const WordRun> runs) { WritePattern(runs, out); });
    return out.str();
}

// The command line, run by bash in a scratch folder against the built
// ddspattern: payloads a shell would read into (quotes, blanks, $, a
// backquote, a glob, a file whose name has a quote and a blank) reach
// compose as the form holds them.
TEST(PortFormTest, CommandLineRunInAShellComposesTheSamePattern)
{
    const TemporaryFolder folder;
    const std::string file = folder.Write("it's data.bin", std::string("\x01\x02\x7f", 3));
    PortForm port{{Row(Kind::Uart, {{9, "it's \"$HOME\" `x` * a,b; \\n"}}),
                   Row(Kind::Spi, {{0, "1,2"}}), Row(Kind::OneWire, {{0, "3"}}),
                   Row(Kind::Sequence, {{0, "4"}, {1, "0011101"}}), Row(Kind::Clock, {{0, "5"}})},
                  2000,
                  {}};
    port.Rows[1].Values[9] = {file, 2};
    port.Rows[2].Values[3] = {"x y", 1};
    const std::string directory = std::filesystem::path(DDSPATTERN_PROGRAM).parent_path();
    const RunResult run =
        RunProgram("/bin/bash",
                   {"-c", "cd \"$0\" && PATH=\"$1:$PATH\" " + ComposeCommandLine(port) + " > p.txt",
                    folder.Path(""), directory});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadFile(folder.Path("p.txt")), ComposedInProcess(port));
    // Its timing lines are the rows' (compose says them by kind).
    const PortReport report = CheckPort(port);
    for (const RowReport& row : report.Rows)
        if (!row.Timing.empty()) {
            EXPECT_NE(run.Err.find("ddspattern: " + row.Timing + "\n"), std::string::npos)
                << row.Timing;
        }
}

} // namespace

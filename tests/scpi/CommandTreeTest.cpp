// SPDX-License-Identifier: MIT
// Headers matched against a table in SCPI's notation: short and long forms
// in any case, optional nodes, query and set forms apart, common commands,
// and -113 for everything else; patterns not of the notation refused.
#include "scpi/CommandTree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace scpi;

// Ids start at 1 because MatchCase uses 0 for a header that must be refused. The enum is unscoped
// over CommandId, so its values pass to Add and into MatchCase without a cast.
enum Id : CommandId {
    Frequency = 1,
    FrequencyQuery,
    ErrorNext,
    Identify,
    Output,
    OutputQuery,
    Board,
    Interval
};

// Query and set forms are separate entries, so a header with only one of them registered is
// refused in the other: "SYST:ERR" and "MEAS:INT" find nothing without their "?".
CommandTree DeviceTree()
{
    CommandTree tree;
    tree.Add("[SOURce:]FREQuency[:CW]", Frequency);
    tree.Add("[SOURce:]FREQuency[:CW]?", FrequencyQuery);
    tree.Add("SYSTem:ERRor[:NEXT]?", ErrorNext);
    tree.Add("*IDN?", Identify);
    tree.Add("OUTPut[:STATe]", Output);
    tree.Add("OUTPut[:STATe]?", OutputQuery);
    tree.Add("BOARd[:SELect]", Board);
    tree.Add("MEASure:INTerval?", Interval);
    return tree;
}

struct MatchCase {
    std::string Message;
    CommandId Id; // 0: -113
};

class MatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, FindsTheEntry)
{
    // Match takes a parsed command, not text, so each case's message must parse without fault into
    // exactly one command before the table is tried.
    const ParsedMessage parsed = ParseMessage(GetParam().Message);
    ASSERT_FALSE(parsed.Fault) << parsed.Fault->Text;
    ASSERT_EQ(parsed.Commands.size(), 1u);
    const auto matched = DeviceTree().Match(parsed.Commands[0]);
    if (GetParam().Id == 0) {
        // get_if gives null when an id was found, so the assertion has to stop the test before the
        // error is read.
        const auto* error = std::get_if<Error>(&matched);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->Code, UndefinedHeader);
        // The detail is the header alone, without parameters: "FRE 1" gives "Undefined
        // header;FRE".
        EXPECT_EQ(error->Text, "Undefined header;" + parsed.Commands[0].Header());
    } else {
        // Comparing whole variants makes an unexpected refusal a plain mismatch instead of a throw
        // from std::get. The outer parentheses keep the comma between the template arguments from
        // splitting the macro's arguments.
        EXPECT_EQ(matched, (std::variant<CommandId, Error>(GetParam().Id)));
    }
}

// Only bracketed nodes may be left out: "SOUR 1" fails for want of FREQuency, and "ERR?" for want
// of SYSTem.
INSTANTIATE_TEST_SUITE_P(
    Headers, MatchTest,
    testing::Values(MatchCase{"FREQ 1", Frequency}, MatchCase{"FREQUENCY 1", Frequency},
                    MatchCase{"frequency 1", Frequency}, MatchCase{"FreQ 1", Frequency},
                    MatchCase{"SOUR:FREQ 1", Frequency},
                    MatchCase{"source:frequency:cw 1", Frequency},
                    MatchCase{":FREQ:CW 1", Frequency}, MatchCase{"FREQ?", FrequencyQuery},
                    MatchCase{"SOURce:FREQuency:CW?", FrequencyQuery},
                    MatchCase{"SYST:ERR?", ErrorNext}, MatchCase{"SYSTEM:ERROR:NEXT?", ErrorNext},
                    MatchCase{"*idn?", Identify}, MatchCase{"OUTP ON", Output},
                    MatchCase{"OUTP:STAT?", OutputQuery}, MatchCase{"BOAR 1", Board},
                    MatchCase{"BOARD:SEL 1", Board}, MatchCase{"MEAS:INT?", Interval},
                    // Neither form: a short form's prefix, a long form's, more letters.
                    MatchCase{"FRE 1", 0}, MatchCase{"FREQU 1", 0}, MatchCase{"FREQUENCYX 1", 0},
                    // The wrong form, node order, a node too many or missing.
                    MatchCase{"MEAS:INT", 0}, MatchCase{"*IDN", 0}, MatchCase{"SYST:ERR", 0},
                    MatchCase{"CW:FREQ 1", 0}, MatchCase{"FREQ:CW:CW 1", 0}, MatchCase{"SOUR 1", 0},
                    MatchCase{"ERR?", 0}, MatchCase{"IDN?", 0}, MatchCase{"*FREQ 1", 0}));

TEST(CommandTreeMatch, RelativeHeaderAfterSemicolon)
{
    // A relative header replaces the last node of the one before it, so "NEXT?" is read as
    // SYST:NEXT? and not as SYST:ERR:NEXT?. The leading colon takes "OUTP?" back to the root.
    const ParsedMessage parsed = ParseMessage("SYST:ERR?;NEXT?;:OUTP?");
    ASSERT_EQ(parsed.Commands.size(), 3u);
    const CommandTree tree = DeviceTree();
    EXPECT_EQ(tree.Match(parsed.Commands[0]), (std::variant<CommandId, Error>(ErrorNext)));
    // SYST:NEXT? is no command of the table.
    EXPECT_TRUE(std::holds_alternative<Error>(tree.Match(parsed.Commands[1])));
    EXPECT_EQ(tree.Match(parsed.Commands[2]), (std::variant<CommandId, Error>(OutputQuery)));
}

TEST(CommandTreeMatch, FirstAddedWins)
{
    CommandTree tree;
    // With its optional node left out this pattern also covers plain OUTPut, so both entries fit
    // "OUTP". Add accepts the overlap, and the order of the calls decides: a general entry added
    // early hides a later one.
    tree.Add("OUTPut[:STATe]", 1);
    tree.Add("OUTPut", 2);
    EXPECT_EQ(tree.Match(ParseMessage("OUTP 1").Commands.at(0)),
              (std::variant<CommandId, Error>(1)));
}

class MalformedPatternTest : public testing::TestWithParam<std::string> {};

TEST_P(MalformedPatternTest, IsRefused)
{
    CommandTree tree;
    EXPECT_THROW(tree.Add(GetParam(), 1), std::invalid_argument);
}

// The last pattern is well formed but for its length: its long form has 16 letters, while the
// parser reads mnemonics of at most 12.
INSTANTIATE_TEST_SUITE_P(Patterns, MalformedPatternTest,
                         testing::Values("", "?", "[FREQ", "FREQ]", "freq", "FREQ CW", "*IDN:X?",
                                         "FREQ[[:CW]]", "1FREQ", "FREQuencyandmore"));

} // namespace

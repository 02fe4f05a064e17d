// SPDX-License-Identifier: MIT
// Program messages read into commands: headers (common, compound, relative
// after ";"), queries, every kind of parameter, and the first fault with
// the units before it kept.
#include "scpi/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scpi;
using namespace std::string_literals;

// The path is the full one from the root, even for a unit written relative to the one before, with
// each node spelled as it was sent. Short and long forms are not resolved by the parser.
Command Unit(std::vector<std::string> path, bool query = false,
             std::vector<Parameter> parameters = {})
{
    return Command{false, std::move(path), query, std::move(parameters)};
}

// The name goes without its "*", which the leading true stands for. A common command has exactly
// one node.
Command Common(std::string name, bool query = false, std::vector<Parameter> parameters = {})
{
    return Command{true, {std::move(name)}, query, std::move(parameters)};
}

// The suffix is kept as written and the value is not scaled by it: "10 kHz" is 10 with "kHz".
// Units are left to the conversion that knows what the parameter means.
DecimalNumber Number(double value, std::string suffix = "")
{
    return DecimalNumber{value, std::move(suffix)};
}

struct ParseCase {
    std::string Name;
    std::string Message;
    // The commands expected even when there is a fault: those read before it.
    std::vector<Command> Commands;
    // Left out by the cases that must parse to the end.
    int Fault = NoError;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTheCommandsAndTheFault)
{
    const ParsedMessage parsed = ParseMessage(GetParam().Message);
    // Compared for faulty messages too, so a parser that threw away the good units, or kept a
    // half-read one, would fail here.
    EXPECT_EQ(parsed.Commands, GetParam().Commands);
    // Code and expected fault are compared as numbers, with NoError for no fault. The fault's text
    // is added to the output to show where an unexpected one arose.
    EXPECT_EQ(parsed.Fault ? parsed.Fault->Code : NoError, GetParam().Fault)
        << (parsed.Fault ? parsed.Fault->Text : "");
}

// Far past the limit of 12 characters; it serves both the length check and the cutting of long
// details.
const std::string LongMnemonic(10000, 'A');

// "A:B:C;D:E;F" shows the path at work: C is dropped, D:E goes under A:B, then E is dropped and F
// goes under A:B:D. A common command in between leaves the path alone. One ";" may end a message,
// but an empty unit before another is a fault. Exponents are judged by value, so 1e0000000002 is
// 100; 1e400 is refused because no double holds it. In "X\0001" the octal escape ends after three
// digits, leaving a NUL and then "1". "#12abc" is a block "ab" followed by "c" where a separator
// must stand.
INSTANTIATE_TEST_SUITE_P(
    Messages, ParseTest,
    testing::Values(
        ParseCase{"Empty", "", {}}, ParseCase{"BlanksOnly", " \t ", {}},
        ParseCase{"CommonQuery", "*IDN?", {Common("IDN", true)}},
        ParseCase{"CommonSet", "*RST", {Common("RST")}},
        ParseCase{"Compound",
                  "SOURce:FREQuency 10",
                  {Unit({"SOURce", "FREQuency"}, false, {Number(10)})}},
        ParseCase{"LeadingColon", ":SOUR:FREQ?", {Unit({"SOUR", "FREQ"}, true)}},
        ParseCase{
            "QueryWithParameter", "FREQ? MAX", {Unit({"FREQ"}, true, {CharacterData{"MAX"}})}},
        ParseCase{"RelativeAfterSemicolon",
                  "SOUR:FREQ 1;VOLT 2",
                  {Unit({"SOUR", "FREQ"}, false, {Number(1)}),
                   Unit({"SOUR", "VOLT"}, false, {Number(2)})}},
        ParseCase{"AbsoluteAfterSemicolon",
                  "SOUR:FREQ 1;:OUTP ON",
                  {Unit({"SOUR", "FREQ"}, false, {Number(1)}),
                   Unit({"OUTP"}, false, {CharacterData{"ON"}})}},
        ParseCase{"RelativeDeeper",
                  "A:B:C;D:E;F",
                  {Unit({"A", "B", "C"}), Unit({"A", "B", "D", "E"}), Unit({"A", "B", "D", "F"})}},
        ParseCase{"CommonKeepsThePath",
                  "SOUR:FREQ 1;*WAI;VOLT?",
                  {Unit({"SOUR", "FREQ"}, false, {Number(1)}), Common("WAI"),
                   Unit({"SOUR", "VOLT"}, true)}},
        ParseCase{
            "TopLevelRelative",
            "OUTP ON;BOAR 2",
            {Unit({"OUTP"}, false, {CharacterData{"ON"}}), Unit({"BOAR"}, false, {Number(2)})}},
        ParseCase{"TrailingSemicolon", "*RST;", {Common("RST")}},
        ParseCase{"BlanksAround",
                  "  FREQ  1 , 2  ;  *RST  ",
                  {Unit({"FREQ"}, false, {Number(1), Number(2)}), Common("RST")}},
        ParseCase{
            "Numbers",
            "X 1,-2.5e3,.5,+7,5.,1E-3",
            {Unit({"X"}, false,
                  {Number(1), Number(-2500), Number(0.5), Number(7), Number(5), Number(0.001)})}},
        ParseCase{"Suffixes",
                  "X 10 kHz,40MHZ,1e7Hz,5ms,50%",
                  {Unit({"X"}, false,
                        {Number(10, "kHz"), Number(40, "MHZ"), Number(1e7, "Hz"), Number(5, "ms"),
                         Number(50, "%")})}},
        ParseCase{"CharacterData",
                  "X ON,INFinite,def",
                  {Unit({"X"}, false,
                        {CharacterData{"ON"}, CharacterData{"INFinite"}, CharacterData{"def"}})}},
        ParseCase{"Strings",
                  R"(X "a;b",'it''s',"say ""hi""")",
                  {Unit({"X"}, false,
                        {StringData{"a;b"}, StringData{"it's"}, StringData{"say \"hi\""}})}},
        ParseCase{"StringWithLfAndNul",
                  "X \"a\nb\0c\xff\""s,
                  {Unit({"X"}, false, {StringData{"a\nb\0c\xff"s}})}},
        ParseCase{"Block", "X #15a;\nb\"", {Unit({"X"}, false, {BlockData{"a;\nb\""}})}},
        ParseCase{"EmptyBlock", "X #10,1", {Unit({"X"}, false, {BlockData{""}, Number(1)})}},
        ParseCase{"IndefiniteBlock",
                  "X 1,#0ab;c\"",
                  {Unit({"X"}, false, {Number(1), BlockData{"ab;c\""}})}},
        ParseCase{"NonDecimal",
                  "X #H1F,#b101,#Q17",
                  {Unit({"X"}, false,
                        {NonDecimalNumber{31}, NonDecimalNumber{5}, NonDecimalNumber{15}})}},
        ParseCase{"NulIsBlank", "X\0001"s, {Unit({"X"}, false, {Number(1)})}},
        // Faults: the units before the fault are kept.
        ParseCase{"EmptyUnit", "*RST;;*CLS", {Common("RST")}, SyntaxError},
        ParseCase{"LeadingSemicolon", ";*RST", {}, SyntaxError},
        ParseCase{"TrailingColon", "SOUR:", {}, SyntaxError},
        ParseCase{"DoubleColon", "SOUR::FREQ", {}, SyntaxError},
        ParseCase{"DigitFirst", "1FREQ", {}, SyntaxError},
        ParseCase{"NoHeaderSeparator", "FREQ\"x\"", {}, SyntaxError},
        ParseCase{"CommonCompound", "*IDN:X?", {}, SyntaxError},
        ParseCase{"MnemonicTooLong",
                  "FREQ;" + LongMnemonic + "?",
                  {Unit({"FREQ"})},
                  ProgramMnemonicTooLong},
        ParseCase{"ThirteenCharacters", "ABCDEFGHIJKLM", {}, ProgramMnemonicTooLong},
        ParseCase{"TwelveCharacters", "ABCDEFGHIJKL", {Unit({"ABCDEFGHIJKL"})}},
        ParseCase{"CharacterDataTooLong", "X ABCDEFGHIJKLM", {}, CharacterDataTooLong},
        ParseCase{"SuffixTooLong", "X 1ABCDEFGHIJKLM", {}, SuffixTooLong},
        ParseCase{"MissingSeparator", "X 1 2", {}, InvalidSeparator},
        ParseCase{"EmptyParameter", "X 1,,2", {}, SyntaxError},
        ParseCase{"TrailingComma", "X 1,", {}, SyntaxError},
        ParseCase{"TwoPoints", "X 1.2.3", {}, InvalidCharacterInNumber},
        ParseCase{"SignAlone", "X -", {}, InvalidCharacterInNumber},
        ParseCase{"PointAlone", "X .", {}, InvalidCharacterInNumber},
        ParseCase{"ExponentTooLarge", "X 1e32001", {}, ExponentTooLarge},
        ParseCase{"ExponentLeadingZeros", "X 1e0000000002", {Unit({"X"}, false, {Number(100)})}},
        ParseCase{"ValueBeyondDouble", "X 1e400", {}, ExponentTooLarge},
        ParseCase{"UnterminatedString", "X \"abc", {}, InvalidStringData},
        ParseCase{"BlockShorterThanStated", "X #15abc", {}, InvalidBlockData},
        ParseCase{"BlockLengthNotDigits", "X #3a", {}, InvalidBlockData},
        ParseCase{"BlockLongerThanStated", "X #12abc", {}, InvalidSeparator},
        ParseCase{"HashAlone", "X #", {}, InvalidBlockData},
        ParseCase{"HexBadDigit", "X #H1G", {}, InvalidCharacterInNumber},
        ParseCase{"BinaryBadDigit", "X #B102", {}, InvalidCharacterInNumber},
        ParseCase{"HexNoDigits", "X #H", {}, InvalidCharacterInNumber},
        ParseCase{"HexBeyond64Bits", "X #H10000000000000000", {}, DataOutOfRange},
        ParseCase{"HexLargest",
                  "X #HFFFFFFFFFFFFFFFF",
                  {Unit({"X"}, false, {NonDecimalNumber{UINT64_MAX}})}},
        ParseCase{"ExpressionNotRead", "X (1)", {}, SyntaxError},
        ParseCase{"RawLfOutsideData", "X 1\n", {}, InvalidSeparator}));

TEST(ParseDetail, NamesWhatIsAtFault)
{
    const ParsedMessage parsed = ParseMessage("X 1,\"ab");
    ASSERT_TRUE(parsed.Fault);
    // The detail starts at the faulty parameter's opening quote, not at the header or the first
    // parameter, so the reader of the error sees which part was wrong.
    EXPECT_EQ(parsed.Fault->Text, "Invalid string data;\"ab");
}

TEST(ParseDetail, CutsALongDetail)
{
    const ParsedMessage parsed = ParseMessage(LongMnemonic);
    ASSERT_TRUE(parsed.Fault);
    // The detail comes from the client and ends up in an error reply. Without a cut, this header
    // would put all its 10000 letters into it.
    EXPECT_LT(parsed.Fault->Text.size(), 100u);
}

struct HeaderCase {
    std::string Message;
    std::string Header;
};

class HeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, WritesTheHeaderBack)
{
    const ParsedMessage parsed = ParseMessage(GetParam().Message);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // read.
    ASSERT_FALSE(parsed.Commands.empty());
    // The last command is taken so that a case can put a unit before it and show a relative
    // header.
    EXPECT_EQ(parsed.Commands.back().Header(), GetParam().Header);
}

// The header is written from the stored path: parameters are left out, the case stays as sent, and
// "*" and "?" are put back. "VOLT?" after "SOUR:FREQ 1" comes out as "SOUR:VOLT?", so an error
// that quotes it names the command as it was understood, not as it was typed.
INSTANTIATE_TEST_SUITE_P(Headers, HeaderTest,
                         testing::Values(HeaderCase{"*IDN?", "*IDN?"},
                                         HeaderCase{"sour:freq 1", "sour:freq"},
                                         HeaderCase{"SOUR:FREQ 1;VOLT?", "SOUR:VOLT?"}));

} // namespace

// SPDX-License-Identifier: MIT
// The form of each signal kind held to its parser: every key and line the
// form describes is one ParseSignal takes, and it takes no other; each
// kind's new row is an option ParseSignal accepts, written as compose's
// help writes it; every choice is accepted and every range's ends refused
// one past them.
#include "generate/SignalRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// The message ParseSignal refuses the value with, or "" when it takes it.
std::string Refusal(Kind kind, const std::string& value)
{
    try {
        ParseSignal(OptionOf(kind), value);
    } catch (const GenerateError& error) {
        return error.what();
    }
    return {};
}

std::string RefusalOf(const SignalRow& row)
{
    return Refusal(row.Kind, OptionFor(row).Value);
}

std::set<std::string> DescribedKeys(const KindForm& form)
{
    std::set<std::string> keys;
    for (const FieldForm& field : form.Fields) {
        if (field.Type == FieldType::Payload)
            for (const PayloadAlternative& alternative : field.Alternatives)
                keys.insert(std::string(alternative.Key));
        else if (field.Type != FieldType::Lines)
            keys.insert(std::string(field.Name));
    }
    return keys;
}

std::string KindName(const testing::TestParamInfo<Kind>& info)
{
    std::string name(OptionOf(info.param).substr(2));
    name[0] = char(std::toupper(name[0]));
    return name;
}

// The kinds of kSignalKinds given in time (or by place): a protocol's
// lines and keys, or fields between colons.
std::vector<Kind> KindsTimed(bool timed)
{
    std::vector<Kind> kinds;
    for (const Kind kind : kSignalKinds)
        if (FormOf(kind).Timed == timed)
            kinds.push_back(kind);
    return kinds;
}

size_t LinesField(const KindForm& form)
{
    return size_t(std::find_if(form.Fields.begin(), form.Fields.end(),
                               [](const FieldForm& f) { return f.Type == FieldType::Lines; })
                  - form.Fields.begin());
}

class SignalFormTest : public testing::TestWithParam<Kind> {
protected:
    const KindForm& Form() const { return FormOf(GetParam()); }
    // The row's value with one field set.
    SignalRow RowWith(size_t field, const std::string& text) const
    {
        SignalRow row = DefaultRow(GetParam());
        row.Values[field].Text = text;
        return row;
    }
};

class ProtocolFormTest : public SignalFormTest {
protected:
    std::string Lines() const { return DefaultRow(GetParam()).Values[LinesField(Form())].Text; }
};
class PlacedFormTest : public SignalFormTest {};

TEST_P(ProtocolFormTest, NamesTheKeysTheParserTakes)
{
    const std::string refusal = Refusal(GetParam(), Lines() + ":undescribed=1");
    const std::string takes = "unknown setting 'undescribed': it takes ";
    const size_t at = refusal.find(takes);
    ASSERT_NE(at, std::string::npos) << refusal;
    std::set<std::string> parsed;
    const std::string list = refusal.substr(at + takes.size());
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(", ", start), list.size());
        parsed.insert(list.substr(start, comma - start));
        start = comma + 2;
    }
    EXPECT_EQ(DescribedKeys(Form()), parsed);
    for (const std::string& key : DescribedKeys(Form()))
        EXPECT_EQ(Refusal(GetParam(), Lines() + ":" + key + "=1").find("unknown setting"),
                  std::string::npos)
            << key;
}

TEST_P(ProtocolFormTest, NamesTheLinesTheParserTakes)
{
    std::string expected;
    for (const std::string_view line : Form().Fields[LinesField(Form())].LineNames)
        expected += (expected.empty() ? "" : ",") + std::string(line);
    // No colon after the lines.
    const std::string refusal = Refusal(GetParam(), "0");
    EXPECT_NE(refusal.find(": expected " + expected + ":KEY=VALUE,..."), std::string::npos)
        << refusal;
}

TEST_P(PlacedFormTest, NamesThePlacesTheParserTakes)
{
    std::string expected;
    for (const FieldForm& field : Form().Fields) {
        const std::string place = (expected.empty() ? "" : ":") + std::string(field.Name);
        expected += field.Required ? place : "[" + place + "]";
    }
    // More fields than any kind takes.
    const std::string refusal = Refusal(GetParam(), "0:1:1:1:1");
    EXPECT_NE(refusal.find(": expected " + expected), std::string::npos) << refusal;
}

TEST_P(ProtocolFormTest, TakesAsManyLinesAsDescribed)
{
    const size_t field = LinesField(Form());
    const FieldForm* lines = &Form().Fields[field];
    std::string bits;
    for (size_t count = 1; count <= lines->LineNames.size() + 1; ++count) {
        bits += (bits.empty() ? "" : ",") + std::to_string(count + 7);
        const bool taken = count >= lines->RequiredLines && count <= lines->LineNames.size();
        const std::string refusal = RefusalOf(RowWith(field, bits));
        EXPECT_EQ(refusal.find(": expected ") == std::string::npos, taken)
            << bits << ": " << refusal;
    }
}

TEST_P(SignalFormTest, NewRowIsAnOptionTheParserTakes)
{
    EXPECT_EQ(RefusalOf(DefaultRow(GetParam())), "");
}

TEST_P(SignalFormTest, TakesEveryChoice)
{
    for (size_t i = 0; i < Form().Fields.size(); ++i)
        for (const std::string_view choice : Form().Fields[i].Choices) {
            const std::string refusal = RefusalOf(RowWith(i, std::string(choice)));
            EXPECT_EQ(refusal.find("'" + std::string(choice) + "' is not"), std::string::npos)
                << refusal;
        }
}

TEST_P(SignalFormTest, RefusesNumbersOutsideTheRange)
{
    for (size_t i = 0; i < Form().Fields.size(); ++i) {
        const FieldForm& field = Form().Fields[i];
        if (field.Type != FieldType::Number)
            continue;
        std::vector<uint64_t> outside{field.Most + 1};
        if (field.Least > 0)
            outside.push_back(field.Least - 1);
        for (const uint64_t number : outside)
            EXPECT_NE(RefusalOf(RowWith(i, std::to_string(number)))
                          .find(std::string(field.Name) + ": '" + std::to_string(number) + "'"),
                      std::string::npos)
                << field.Name << " " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SignalFormTest, testing::ValuesIn(kSignalKinds), KindName);
INSTANTIATE_TEST_SUITE_P(Protocols, ProtocolFormTest, testing::ValuesIn(KindsTimed(true)),
                         KindName);
INSTANTIATE_TEST_SUITE_P(Placed, PlacedFormTest, testing::ValuesIn(KindsTimed(false)), KindName);

struct OptionCase {
    Kind Of;
    std::string Value;
};

// Each new row as compose's help and README write such an option: the
// settings at the parser's own fallback left out.
TEST(SignalRowTest, WritesTheNewRowsOption)
{
    const OptionCase cases[] = {
        {Kind::Clock, "0"},
        {Kind::Counter, "0-3"},
        {Kind::Gray, "0-3"},
        {Kind::Prbs, "0:7"},
        {Kind::Sequence, "0:0110"},
        {Kind::Constant, "0:1"},
        {Kind::Uart, "0:baud=115200,text=Hi"},
        {Kind::Spi, "0,1,2:hz=1000000,hex=A55A"},
        {Kind::I2c, "0,1:hz=100000,addr=80,write=A5"},
        {Kind::Can, "0:bitrate=500000,id=291,hex=DEAD"},
        {Kind::I2s, "0,1,2:rate=48000,bits=16,hex=1234FFFF"},
        {Kind::Ws2812, "0:rgb=FF8000"},
        {Kind::OneWire, "0:hex=CC44"},
        {Kind::Dmx, "0:hex=FF8000"},
        {Kind::Pwm, "0:hz=1000,duty=25%"},
    };
    ASSERT_EQ(std::size(cases), kSignalKinds.size());
    for (const OptionCase& c : cases) {
        const RowOption option = OptionFor(DefaultRow(c.Of));
        EXPECT_EQ(option.Option, OptionOf(c.Of));
        EXPECT_EQ(option.Value, c.Value);
    }
}

// A row as a user edits it: settings away from their fallback written in
// the form's order, an optional line and a field by place left out, the
// text last with its commas.
TEST(SignalRowTest, WritesEditedFields)
{
    SignalRow uart = DefaultRow(Kind::Uart);
    uart.Values[0].Text = "3";
    uart.Values[3].Text = "even";
    uart.Values[9].Text = "a,b=c";
    EXPECT_EQ(OptionFor(uart).Value, "3:baud=115200,parity=even,text=a,b=c");
    EXPECT_EQ(ParsedRow(uart).Lines, std::vector<int>{3});

    SignalRow spi = DefaultRow(Kind::Spi);
    spi.Values[0].Text = "4,5";
    spi.Values[2].Text = "3";
    spi.Values[9] = {"/tmp/x y", 2};
    EXPECT_EQ(OptionFor(spi).Value, "4,5:hz=1000000,mode=3,file=/tmp/x y");

    SignalRow prbs = DefaultRow(Kind::Prbs);
    prbs.Values[2].Text = "5";
    EXPECT_EQ(OptionFor(prbs).Value, "0:7:5");
    SignalRow clock = DefaultRow(Kind::Clock);
    clock.Values[1].Text = "4";
    EXPECT_EQ(OptionFor(clock).Value, "0:4");
}

// A new row moved to a first bit: its lines or group along with it, or
// left at 0 when they would run past bit 15.
TEST(SignalRowTest, NewRowAtAFirstBit)
{
    const OptionCase cases[] = {{Kind::Clock, "5"},
                                {Kind::Counter, "5-8"},
                                {Kind::Spi, "5,6,7:hz=1000000,hex=A55A"},
                                {Kind::Prbs, "5:7"}};
    for (const OptionCase& c : cases)
        EXPECT_EQ(OptionFor(DefaultRowAt(c.Of, 5)).Value, c.Value);
    EXPECT_EQ(OptionFor(DefaultRowAt(Kind::Counter, 13)).Value, "0-3");
    EXPECT_EQ(OptionFor(DefaultRowAt(Kind::Clock, 15)).Value, "15");
}

} // namespace

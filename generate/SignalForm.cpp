// SPDX-License-Identifier: MIT
#include "generate/SignalForm.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The pieces the forms are made of, so that each kind's table reads as the
// parser's list of keys does.
FieldForm Field(std::string_view name, FieldType type, bool required, std::string_view initial,
                std::string_view fallback = {})
{
    FieldForm field;
    field.Name = name;
    field.Type = type;
    field.Required = required;
    field.Initial = initial;
    field.Fallback = fallback;
    return field;
}

FieldForm Number(std::string_view name, std::string_view unit, uint64_t least, uint64_t most,
                 bool required, std::string_view initial, std::string_view fallback = {})
{
    FieldForm field = Field(name, FieldType::Number, required, initial, fallback);
    field.Unit = unit;
    field.Least = least;
    field.Most = most;
    return field;
}

// A setting the parser takes as a number 0 or 1.
FieldForm Flag(std::string_view name, std::string_view fallback)
{
    FieldForm field = Field(name, FieldType::Choice, false, fallback, fallback);
    field.Choices = {"0", "1"};
    return field;
}

FieldForm Choice(std::string_view name, std::vector<std::string_view> choices, bool required,
                 std::string_view initial)
{
    FieldForm field = Field(name, FieldType::Choice, required, initial, required ? "" : initial);
    field.Choices = std::move(choices);
    return field;
}

FieldForm Lines(std::vector<std::string_view> names, size_t required, std::string_view initial)
{
    FieldForm field = Field("lines", FieldType::Lines, true, initial);
    field.LineNames = std::move(names);
    field.RequiredLines = required;
    return field;
}

FieldForm Payload(std::vector<PayloadAlternative> alternatives, size_t initialAlternative,
                  std::string_view initial)
{
    FieldForm field = Field("payload", FieldType::Payload, true, initial);
    field.Alternatives = std::move(alternatives);
    field.InitialAlternative = initialAlternative;
    return field;
}

const std::vector<PayloadAlternative> kBytes{
    {"hex", FieldType::Hex}, {"text", FieldType::Text}, {"file", FieldType::Path}};

FieldForm Lead()
{
    return Field("lead", FieldType::Time, false, "");
}

FieldForm Divider()
{
    return Number("DIV", "words", 1, UINT32_MAX, false, "1", "1");
}

std::vector<KindForm> MakeForms()
{
    const FieldForm bit = Field("BIT", FieldType::Bit, true, "0");
    return {
        {Kind::Clock, "Clock", false, {bit, Divider()}},
        {Kind::Counter, "Counter", false, {Field("BITS", FieldType::Bits, true, "0-3"), Divider()}},
        {Kind::Gray, "Gray code", false, {Field("BITS", FieldType::Bits, true, "0-3"), Divider()}},
        {Kind::Prbs,
         "PRBS",
         false,
         {bit, Choice("N", {"7", "9", "11", "15", "20", "23", "31"}, true, "7"),
          // Its fallback, all ones, depends on N.
          Number("SEED", "", 1, (uint64_t{1} << 31) - 1, false, "")}},
        {Kind::Sequence, "Sequence", false, {bit, Field("BITS", FieldType::Binary, true, "0110")}},
        {Kind::Constant,
         "Constant",
         false,
         {Field("BITS", FieldType::Bits, true, "0"), Number("VALUE", "", 0, 0xFFFF, true, "1")}},
        {Kind::Uart,
         "UART",
         true,
         {Lines({"TX"}, 1, "0"), Number("baud", "Bd", 1, 20'000'000, true, "115200"),
          Number("bits", "bits", 5, 9, false, "8", "8"),
          Choice("parity", {"none", "even", "odd", "mark", "space"}, false, "none"),
          Choice("stop", {"1", "1.5", "2"}, false, "1"),
          Choice("order", {"lsb", "msb"}, false, "lsb"),
          Number("gap", "bits", 0, 1'000'000, false, "0", "0"), Flag("invert", "0"), Lead(),
          Payload(kBytes, 1, "Hi")}},
        {Kind::Spi,
         "SPI",
         true,
         {Lines({"SCLK", "MOSI", "CS"}, 2, "0,1,2"),
          Number("hz", "Hz", 1, 20'000'000, true, "1000000"),
          Number("mode", "", 0, 3, false, "0", "0"), Choice("order", {"msb", "lsb"}, false, "msb"),
          Number("bits", "bits", 4, 32, false, "8", "8"),
          Choice("cs", {"low", "high"}, false, "low"),
          Number("gap", "clocks", 0, 1'000'000, false, "0", "0"), Flag("cs-per-word", "0"), Lead(),
          Payload(kBytes, 0, "A55A")}},
        {Kind::I2c,
         "I2C",
         true,
         {Lines({"SCL", "SDA"}, 2, "0,1"), Number("hz", "Hz", 1, 10'000'000, true, "100000"),
          Number("addr", "", 0, 0x3FF, true, "80"), Flag("addr10", "0"),
          // Either or both: the parser refuses a transfer of neither.
          Field("write", FieldType::Hex, false, "A5"), Field("read", FieldType::Hex, false, ""),
          Lead()}},
        {Kind::Can,
         "CAN",
         true,
         {Lines({"TX"}, 1, "0"), Number("bitrate", "bit/s", 1, 1'000'000, true, "500000"),
          Number("id", "", 0, 0x1FFF'FFFF, true, "291"), Flag("ext", "0"), Flag("rtr", "0"),
          Flag("ack", "1"), Lead(), Payload(kBytes, 0, "DEAD")}},
        {Kind::I2s,
         "I2S",
         true,
         {Lines({"SCK", "WS", "SD"}, 3, "0,1,2"), Number("rate", "Hz", 1, 768'000, true, "48000"),
          Choice("bits", {"16", "24", "32"}, true, "16"), Lead(),
          Payload({{"hex", FieldType::Hex}, {"sound", FieldType::Path}}, 0, "1234FFFF")}},
        {Kind::Ws2812,
         "WS2812",
         true,
         {Lines({"DIN"}, 1, "0"), Lead(),
          Payload({{"grb", FieldType::Hex}, {"rgb", FieldType::Hex}}, 1, "FF8000")}},
        {Kind::OneWire,
         "1-Wire",
         true,
         {Lines({"DQ"}, 1, "0"), Flag("presence", "1"), Lead(), Payload(kBytes, 0, "CC44")}},
        {Kind::Dmx,
         "DMX512",
         true,
         {Lines({"DATA"}, 1, "0"), Field("start", FieldType::Hex, false, "00", "00"),
          Number("gap", "bits", 0, 249'999, false, "0", "0"), Lead(),
          Payload(kBytes, 0, "FF8000")}},
        {Kind::Pwm,
         "PWM",
         true,
         {Lines({"BIT"}, 1, "0"), Number("hz", "Hz", 1, 20'000'000, true, "1000"),
          Field("duty", FieldType::Percent, true, "25%")}},
    };
}

} // namespace

const KindForm& FormOf(Kind kind)
{
    static const std::vector<KindForm> forms = MakeForms();
    const auto found = std::find_if(forms.begin(), forms.end(),
                                    [&](const KindForm& form) { return form.Kind == kind; });
    if (found == forms.end())
        throw std::invalid_argument("no signal form for " + std::string(NameOf(kind)));
    return *found;
}

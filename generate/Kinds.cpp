// SPDX-License-Identifier: MIT
#include "generate/Kinds.h"

#include <algorithm>

namespace {

// Translates between a Kind and the texts a user types for it, through one table that each lookup
// scans from the top. NameOf and OptionOf go from kind to text; WaveformNamed and SignalOption go
// from text to kind. A kind may have one text or both: Counter is "counter" to make and
// "--counter" to compose, while Clock has only "--clock".
struct KindNames {
    Kind Of;
    std::string_view Name;   // make's, or empty
    std::string_view Option; // compose's, or empty
};

constexpr KindNames kNames[] = {
    {Kind::Sine, "sine", {}},          {Kind::Triangle, "triangle", {}},
    {Kind::Sawtooth, "sawtooth", {}},  {Kind::Square, "square", {}},
    {Kind::WalkingOne, "walking", {}}, {Kind::Counter, "counter", "--counter"},
    {Kind::Gray, "gray", "--gray"},    {Kind::Constant, "constant", "--const"},
    {Kind::Clock, {}, "--clock"},      {Kind::Prbs, {}, "--prbs"},
    {Kind::Sequence, {}, "--seq"},     {Kind::Uart, {}, "--uart"},
    {Kind::Spi, {}, "--spi"},          {Kind::I2c, {}, "--i2c"},
    {Kind::Can, {}, "--can"},          {Kind::I2s, {}, "--i2s"},
    {Kind::Ws2812, {}, "--ws2812"},    {Kind::OneWire, {}, "--onewire"},
    {Kind::Dmx, {}, "--dmx"},          {Kind::Pwm, {}, "--pwm"},
};

const KindNames& Entry(Kind kind)
{
    // Dereferenced with no test for the end, which holds because each Kind has a row; a new
    // enumerator needs one too.
    return *std::find_if(std::begin(kNames), std::end(kNames),
                         [&](const KindNames& names) { return names.Of == kind; });
}

// The kind whose `field` is `text`; a kind without such a name has "" there.
std::optional<Kind> KindWhere(std::string_view KindNames::*field, std::string_view text)
{
    // The empty test keeps an empty `text` from matching the first kind that lacks the name.
    for (const KindNames& names : kNames)
        if (!(names.*field).empty() && names.*field == text)
            return names.Of;
    return std::nullopt;
}

} // namespace

std::string_view NameOf(Kind kind)
{
    return Entry(kind).Name;
}

std::optional<Kind> WaveformNamed(std::string_view name)
{
    return KindWhere(&KindNames::Name, name);
}

std::string_view OptionOf(Kind kind)
{
    return Entry(kind).Option;
}

std::optional<Kind> SignalOption(std::string_view option)
{
    return KindWhere(&KindNames::Option, option);
}

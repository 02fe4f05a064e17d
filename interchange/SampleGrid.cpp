// SPDX-License-Identifier: MIT
#include "interchange/SampleGrid.h"

#include <charconv>
#include <numeric>
#include <utility>

namespace {

// Does the exact arithmetic between clock samples and a file's time units. Unit and time texts are
// parsed through SplitNumber and the table kUnits; InUnits and IsWholeIn then compare a parsed
// time with a unit as a fraction. SampleGrid holds its period as a reduced fraction of units and
// converts both ways, from a time to a sample and from a sample to a time. The fractions are
// 128-bit integers, so no rounding error builds up over a long table.
struct UnitName {
    std::string_view Name;
    int Exponent;
};

constexpr UnitName kUnits[] = {{"fs", -15}, {"ps", -12}, {"ns", -9},
                               {"us", -6},  {"ms", -3},  {"s", 0}};

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Splits "10us" into its digits and what follows.
bool SplitNumber(std::string_view text, uint64_t& value, std::string_view& rest)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return false;
    // Blanks after the digits are dropped, so "10 us" and "10us" read the same.
    rest = Trim(text.substr(size_t(end - text.data())));
    return true;
}

std::optional<int> UnitExponent(std::string_view name)
{
    for (const UnitName& unit : kUnits)
        if (unit.Name == name)
            return unit.Exponent;
    return std::nullopt;
}

// An exponent of 0 or below gives 1, so callers pass the difference in the direction that is not
// negative. Between the units of kUnits it is at most 15.
unsigned __int128 PowerOfTen(int exponent)
{
    unsigned __int128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// Euclid's algorithm; when b is 0 the result is a.
unsigned __int128 Gcd(unsigned __int128 a, unsigned __int128 b)
{
    while (b != 0) {
        const unsigned __int128 rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

} // namespace

std::optional<TimeUnit> ParseTimeUnit(std::string_view text)
{
    uint64_t factor = 0;
    std::string_view rest;
    if (!SplitNumber(Trim(text), factor, rest) || (factor != 1 && factor != 10 && factor != 100))
        return std::nullopt;
    const std::optional<int> exponent = UnitExponent(rest);
    if (!exponent)
        return std::nullopt;
    return TimeUnit{int(factor), *exponent};
}

std::string TimeUnitText(TimeUnit unit)
{
    for (const UnitName& name : kUnits)
        if (name.Exponent == unit.Exponent)
            return std::to_string(unit.Factor) + " " + std::string(name.Name);
    return "?";
}

std::optional<GivenTime> ParseGivenTime(std::string_view text)
{
    GivenTime time;
    std::string_view rest;
    if (text.empty() || text.front() < '0' || text.front() > '9'
        || !SplitNumber(text, time.Value, rest))
        return std::nullopt;
    // A bare number leaves Exponent empty: it counts in whatever unit it is later measured
    // against.
    if (rest.empty())
        return time;
    time.Exponent = UnitExponent(rest);
    if (!time.Exponent)
        return std::nullopt;
    return time;
}

namespace {

// The time as numerator / denominator units of `unit`: value * 10^e /
// (factor * 10^ue). A value below 2^64 times 10^15 fits in 128 bits.
std::pair<unsigned __int128, unsigned __int128> InUnitsExactly(const GivenTime& time, TimeUnit unit)
{
    // Reads Exponent without a test, so both callers deal with a time without a unit first. The
    // power of ten goes to whichever side keeps the fraction whole: 10 us in units of 100 ns is 10
    // * 1000 / 100.
    unsigned __int128 numerator = time.Value;
    unsigned __int128 denominator = unsigned(unit.Factor);
    if (*time.Exponent >= unit.Exponent)
        numerator *= PowerOfTen(*time.Exponent - unit.Exponent);
    else
        denominator *= PowerOfTen(unit.Exponent - *time.Exponent);
    return {numerator, denominator};
}

} // namespace

std::optional<uint64_t> InUnits(const GivenTime& time, TimeUnit unit)
{
    if (!time.Exponent)
        return time.Value > uint64_t(INT64_MAX) ? std::nullopt : std::optional(time.Value);
    const auto [numerator, denominator] = InUnitsExactly(time, unit);
    // A time between two units is refused, not rounded: 1 ns in units of 10 ns is 1 / 10 and gives
    // nothing. The bound keeps results within a signed 64-bit time.
    if (numerator % denominator != 0 || numerator / denominator > uint64_t(INT64_MAX))
        return std::nullopt;
    return uint64_t(numerator / denominator);
}

// Looks at divisibility and not at size, so a time that falls between units can be told from one
// that InUnits refuses as too large.
bool IsWholeIn(const GivenTime& time, TimeUnit unit)
{
    if (!time.Exponent)
        return true;
    const auto [numerator, denominator] = InUnitsExactly(time, unit);
    return numerator % denominator == 0;
}

SampleGrid::SampleGrid(uint64_t clockKhz, TimeUnit unit, uint64_t start) : StartTime(start)
{
    // Period = 1 / (clock * 1000) s = 10^-Exponent / (clock * 1000 * Factor) units.
    Numerator = PowerOfTen(-unit.Exponent);
    Denominator = (unsigned __int128){clockKhz} * 1000 * unsigned(unit.Factor);
    // At 1000 kHz and 1 ns the fraction is 10^9 / 10^6, reduced to 1000 / 1: a sample every 1000
    // units. The clock must not be 0, as Denominator is a divisor in TimeOf.
    const unsigned __int128 common = Gcd(Numerator, Denominator);
    Numerator /= common;
    Denominator /= common;
}

uint64_t SampleGrid::FirstAtOrAfter(uint64_t time) const
{
    // Also keeps the unsigned subtraction below from wrapping for a time before the start.
    if (time <= StartTime)
        return 0;
    // The least k with k * N / D >= time - Start: ceil((time - Start) * D / N).
    const unsigned __int128 scaled = (unsigned __int128){time - StartTime} * Denominator;
    // Adding Numerator - 1 rounds the division up: with a period of 1000 / 1, a time 1500 after
    // the start gives 2499 / 1000 = 2.
    const unsigned __int128 k = (scaled + Numerator - 1) / Numerator;
    // Far past any table: saturate rather than wrap.
    return k > UINT64_MAX / 2 ? UINT64_MAX / 2 : uint64_t(k);
}

uint64_t SampleGrid::TimeOf(uint64_t k) const
{
    // Multiplies before dividing and rounds down once, from the start: with a period of 1000 / 3
    // the samples fall at 0, 333, 666 and 1000, where adding up a rounded 333 would drift.
    return StartTime + uint64_t((unsigned __int128){k} * Numerator / Denominator);
}

// SPDX-License-Identifier: MIT
#include "report/readout/ScaledNumbers.h"

#include "run/RunStatistics.h"
#include "stream/FrameConstants.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

// value to `digits` significant digits, without an exponent below
// 10^digits; to_chars, so the point is a full stop in any locale.
std::string Significant(double value, int digits)
{
    std::array<char, 64> text{};
    const double limit = digits == 3 ? 1e3 : 1e4;
    const auto format = value < limit ? std::chars_format::general : std::chars_format::fixed;
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, format,
                                            value < limit ? digits : 0);
    return error == std::errc() ? std::string(text.data(), end) : std::string("?");
}

struct Unit {
    double Size;
    std::string_view Name;
};

// The value in the smallest unit at or below it whose rounded figure stays
// below 1000; the largest unit takes any figure.
template <size_t N>
std::string WithUnit(double value, const std::array<Unit, N>& units, int digits)
{
    size_t unit = 0;
    while (unit + 1 < N && value >= units[unit + 1].Size)
        ++unit;
    std::string figure = Significant(value / units[unit].Size, digits);
    // Rounding may carry to 1000: the next unit then shows it as 1.
    while (unit + 1 < N && std::stod(figure) >= 1000) {
        ++unit;
        figure = Significant(value / units[unit].Size, digits);
    }
    return figure + std::string(units[unit].Name);
}

} // namespace

std::string CountWithPrefix(uint64_t count)
{
    if (count < 1000)
        return std::to_string(count);
    static constexpr std::array<Unit, 6> prefixes{
        {{1e3, " k"}, {1e6, " M"}, {1e9, " G"}, {1e12, " T"}, {1e15, " P"}, {1e18, " E"}}};
    return WithUnit(double(count), prefixes, 4);
}

std::string TicksWithUnit(long double ticks)
{
    static constexpr std::array<Unit, 3> units{{{1e-6, " µs"}, {1e-3, " ms"}, {1, " s"}}};
    return WithUnit(double(ticks / platform::TicksPerSecond), units, 3);
}

std::string FrameIntervalWithUnit(uint32_t ticks)
{
    return ticks == IntervalTooLong ? std::string("too long") : TicksWithUnit(ticks);
}

// SPDX-License-Identifier: MIT
#include "runcontrol/RunSettings.h"

#include "text/WholeNumber.h"

namespace {

// Holds the bounds of a run's settings, converts given values against them and words the refusals.
// RangeOf is the one source of the bounds that WholeSetting and TimeSetting compare with; times
// pass through SecondsToTicks first, so their bounds are in ticks. SettingComplaint takes some
// figures from the same ranges but has others written into its texts, so a changed bound must be
// changed there too.
constexpr uint64_t MostCount = INT64_MAX;
// In ticks this is 10^16, far below the int64_t limit of about 9.2 * 10^18, so the products below
// cannot overflow.
constexpr int64_t MostSeconds = 1'000'000'000;

} // namespace

SettingRange RangeOf(Setting setting)
{
    switch (setting) {
    case Setting::Device:
        return {0, 31};
    case Setting::ClockKhz:
        return {0, ClockMaximumKhz};
    case Setting::Frames:
    case Setting::Words:
        return {1, MostCount};
    case Setting::Seconds:
        return {1, uint64_t(MostSeconds * platform::TicksPerSecond)};
    case Setting::Interval:
        break;
    }
    // Interval in ticks: 10000 (1 ms) to 864000000000 (one day).
    return {uint64_t(platform::TicksPerSecond / 1000), uint64_t(86400 * platform::TicksPerSecond)};
}

std::optional<uint64_t> WholeSetting(Setting setting, uint64_t value)
{
    const SettingRange range = RangeOf(setting);
    if (value < range.Least || value > range.Most)
        return std::nullopt;
    return value;
}

std::optional<int64_t> SecondsToTicks(std::string_view text)
{
    // Digits, at most one point, at least one digit: exact decimal arithmetic,
    // so "0.3" is 3000000 ticks and not one less.
    int64_t whole = 0;
    int64_t fraction = 0;
    // What one unit of the last digit read is worth in ticks; each fraction digit divides it by
    // ten first. For "0.00076805" the digits 7, 6 and 8 add 7000, 600 and 80, the next 0 adds
    // nothing, and the 5 comes after scale has reached 1 and is dropped: 7680.
    int64_t scale = platform::TicksPerSecond;
    bool point = false;
    bool digits = false;
    for (const char c : text) {
        // A second point fails this test and is refused below as a character that is no digit.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = true;
        const int digit = c - '0';
        if (!point) {
            whole = whole * 10 + digit;
            // Checked after each digit, so whole stays below about 10^10 however long the text is.
            if (whole > MostSeconds)
                return std::nullopt;
        } else if (scale > 1) {
            scale /= 10;
            fraction += digit * scale;
        }
    }
    // Refuses "" and "."; "5." and ".5" pass.
    if (!digits)
        return std::nullopt;
    const int64_t ticks = whole * platform::TicksPerSecond + fraction;
    // The loop bounds only the whole part: "1000000000.5" gets this far and is refused here.
    if (ticks > MostSeconds * platform::TicksPerSecond)
        return std::nullopt;
    return ticks;
}

std::optional<int64_t> TimeSetting(Setting setting, std::string_view text)
{
    const std::optional<int64_t> ticks = SecondsToTicks(text);
    const SettingRange range = RangeOf(setting);
    // Ticks are never negative here, so the casts keep their value. "0.00000001" is cut to 0 ticks
    // and falls below the least.
    if (!ticks || uint64_t(*ticks) < range.Least || uint64_t(*ticks) > range.Most)
        return std::nullopt;
    return ticks;
}

std::string SettingComplaint(Setting setting, Wording wording, std::string_view given, bool above)
{
    const SettingRange range = RangeOf(setting);
    if (wording != Wording::Script) {
        // The time ranges are in ticks, so the general whole-number text would show the user the
        // wrong figures.
        if (setting == Setting::Seconds)
            return "'" + std::string(given) + "' is not a number of seconds from 0.0000001 to "
                   + std::to_string(MostSeconds);
        if (setting == Setting::Interval)
            return "'" + std::string(given) + "' is not a number of seconds from 0.001 to 86400";
        return WholeNumberComplaint(given, range.Least, range.Most);
    }
    switch (setting) {
    case Setting::Device:
        return "device: a board index from 0 to 31";
    case Setting::ClockKhz:
        return "clock_khz: 1 to " + std::to_string(ClockMaximumKhz)
               + " kHz, or 0 for the board's external clock";
    case Setting::Frames:
    case Setting::Words:
        return std::string(setting == Setting::Frames ? "frames" : "words")
               + (above ? ": at most " + std::to_string(MostCount) : ": at least 1");
    case Setting::Seconds:
        return "seconds: more than 0, at most 10^9";
    case Setting::Interval:
        break;
    }
    return "interval: 0.001 to 86400 seconds";
}

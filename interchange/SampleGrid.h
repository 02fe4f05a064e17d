// SPDX-License-Identifier: MIT
// Times of a value change dump and the grid of samples a clock takes from
// them, kept exact: times are whole numbers of the file's time unit, the
// sample period a fraction of that unit (numerator and denominator), so no
// sample drifts however long the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A time unit: Factor (1, 10 or 100) times 10^Exponent seconds, Exponent
// from -15 (fs) to 0 (s).
struct TimeUnit {
    int Factor = 1;
    int Exponent = -9;
    friend bool operator==(const TimeUnit&, const TimeUnit&) = default;
};

// Any thread. "1ns", "10 ps", "100us", "1 s": the unit, or nothing.
std::optional<TimeUnit> ParseTimeUnit(std::string_view text);
// Any thread. "1 ns", "10 ps": as a $timescale writes it.
std::string TimeUnitText(TimeUnit unit);

// A time given on a command line: a whole number with an optional unit
// ("10us", "250"); without one it counts the file's own units.
struct GivenTime {
    uint64_t Value = 0;
    std::optional<int> Exponent; // of the unit (fs -15 ... s 0), if one was given
};
std::optional<GivenTime> ParseGivenTime(std::string_view text);
// The time in whole units of `unit`; nothing when it is not a whole number
// of them or does not fit in 63 bits. Any thread.
std::optional<uint64_t> InUnits(const GivenTime& time, TimeUnit unit);
// Whether the time is a whole number of units of `unit`, however large.
// Any thread.
bool IsWholeIn(const GivenTime& time, TimeUnit unit);

// Sample k is taken at Start + k * Period, Period = 1 / (ClockKhz * 1000) s
// in the file's unit. Any thread; a value type.
class SampleGrid {
public:
    SampleGrid(uint64_t clockKhz, TimeUnit unit, uint64_t start);

    // The first sample taken at or after `time` (0 for times up to Start):
    // so the samples in [a, b) are FirstAtOrAfter(b) - FirstAtOrAfter(a).
    uint64_t FirstAtOrAfter(uint64_t time) const;
    // The time of sample k, rounded down to a whole unit.
    uint64_t TimeOf(uint64_t k) const;
    uint64_t Start() const { return StartTime; }

private:
    uint64_t StartTime;
    unsigned __int128 Numerator; // the period is Numerator / Denominator units
    unsigned __int128 Denominator;
};

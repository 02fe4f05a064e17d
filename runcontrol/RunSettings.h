// SPDX-License-Identifier: MIT
// A run's settings as every front end takes them (the window's slider,
// ddsstream's options, the Python module's arguments, a SCPI command): one
// set of bounds, one conversion of each, and each refusal in the front
// end's words. The board itself is checked by Prepare (StartChecks).
#pragma once

#include "platform/Ticks.h"
#include "run/ClockRate.h"
#include "runcontrol/StartChecks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class Setting {
    Device,   // a board's driver index, 0 to 31
    ClockKhz, // 0 (the board's external clock) or 1 to 40000 kHz
    Frames,   // a limit, 1 to 2^63 - 1 frames
    Words,    // a limit, 1 to 2^63 - 1 words
    Seconds,  // a limit, 0.0000001 to 10^9 s
    Interval, // the reporting period, 0.001 to 86400 s
};

// The bounds: whole numbers for the counts, ticks (100 ns) for the times.
struct SettingRange {
    uint64_t Least;
    uint64_t Most;
};
// Any thread.
SettingRange RangeOf(Setting setting);

// Any thread: a whole-number setting (Device, ClockKhz, Frames, Words), or
// nothing when it is outside its range.
std::optional<uint64_t> WholeSetting(Setting setting, uint64_t value);

// Any thread: a number of seconds, a decimal without sign or exponent, as
// whole counter ticks, cut towards zero ("0.00076805" gives 7680); nothing
// for any other text or a value above 10^9 s.
std::optional<int64_t> SecondsToTicks(std::string_view text);
// Any thread: a time setting (Seconds, Interval) from such a decimal, in
// ticks; nothing for another text or a time outside its range.
std::optional<int64_t> TimeSetting(Setting setting, std::string_view text);

// Any thread: why `given` (as the user gave it) is refused for `setting`:
// - Wording::Command, after the option's name: "'40001' is not a whole
//   number from 0 to 40000", "'0' is not a number of seconds from
//   0.0000001 to 1000000000";
// - Wording::Script, with the argument's name: "clock_khz: 1 to 40000 kHz,
//   or 0 for the board's external clock", "frames: at least 1".
// `above` tells a script's value too large from one too small.
std::string SettingComplaint(Setting setting, Wording wording, std::string_view given,
                             bool above = false);

// SPDX-License-Identifier: MIT
// Numbers as the run plots label them, short and with a unit that steps up
// rather than show "1e+03" or "1000": plain C++, UTF-8 text, the same in
// every locale. Any thread.
#pragma once

#include <cstdint>
#include <string>

// A count with a prefix that keeps it to four significant digits: 7 as
// "7", 2500 as "2.5 k", 40000000 as "40 M", 999999 as "1 M".
std::string CountWithPrefix(uint64_t count);
// A span of counter ticks (100 ns) to three significant digits in µs, ms or
// s, whichever the rounded value fits below 1000 in: 7700 as "770 µs",
// 9996 as "1 ms"; past 999 s whole seconds ("1000 s").
std::string TicksWithUnit(long double ticks);
// A frame's measured interval: as TicksWithUnit, but IntervalTooLong (the
// counter overflowed) as "too long", as the summary says it.
std::string FrameIntervalWithUnit(uint32_t ticks);

// SPDX-License-Identifier: MIT
// Numbers as the run plots label them. Any thread.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The band below a run plot for its axis labels, in pixels.
inline constexpr int kAxisBand = 34;

// 40000000 as "40 M", 2500 as "2.5 k", 7 as "7", 999999 as "1 M".
QString ScaledCount(uint64_t count);
// Grouped by threes with a blank, as the read-outs group them.
QString GroupedCount(uint64_t count);
// A number of tenths of a second in seconds: 15 as "1.5".
QString TenthsOfSecond(size_t tenths);
// An interval in ticks with a unit that keeps it short: "770 µs", "5.2 ms",
// 9996 as "1 ms" (a place on the interval axis).
QString IntervalLabel(long double ticks);
// A frame's interval as IntervalLabel, IntervalTooLong as "too long".
QString FrameIntervalLabel(uint32_t ticks);

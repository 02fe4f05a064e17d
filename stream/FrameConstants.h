// SPDX-License-Identifier: MIT
// Frame sizes, limits and the two values every frame report
// carries: its interval and its status.
#pragma once

#include "platform/Ticks.h"

#include <cstdint>

constexpr uint32_t FrameWords = 30720;
constexpr int32_t TransferLimit = 0xFFFFF;
constexpr uint32_t ShortFrameBase = 4200000;

// Interval reported when the tick count does not fit in 32 bits.
constexpr uint32_t IntervalTooLong = 0xFFFFFFFF;

// A frame's length as a 32-bit tick count, clamped to IntervalTooLong.
uint32_t FrameInterval(platform::Ticks length);

// 0 for a whole frame (the `asked` words went out), the driver's result when
// it failed, and ShortFrameBase plus the word count when it succeeded with a
// different count.
uint32_t FrameStatus(uint32_t result, uint32_t bytes, uint32_t asked = FrameWords);

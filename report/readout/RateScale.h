// SPDX-License-Identifier: MIT
#pragma once

#include "stream/FrameConstants.h"

#include <cstdint>

// Words per frame times ticks per second: FrameWords * TimerFrequency as a
// signed 64-bit product, rounded once to the nearest float (ties to even).
// Dividing it by a frame interval in ticks gives transfers per second.
float ComputeRateScale(int64_t TimerFrequency);

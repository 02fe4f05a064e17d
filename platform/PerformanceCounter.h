// SPDX-License-Identifier: MIT
// The high-resolution counter that frame intervals are measured with.
#pragma once

#include <cstdint>

namespace platform {

// Monotonic time in 100 ns ticks; only differences mean anything.
int64_t QueryPerformanceCounter();
// Ticks per second of QueryPerformanceCounter: always 10'000'000.
int64_t QueryPerformanceFrequency();

} // namespace platform

// SPDX-License-Identifier: MIT
// The one time unit of frame timing: 100 ns ticks of the steady clock. Frame
// intervals, run times, limits and reports all count in it.
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace platform {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// Ticks per second, for the figures that are kept as plain tick counts.
inline constexpr int64_t TicksPerSecond = Ticks::period::den;

// Any thread: the steady clock in ticks; only differences mean anything.
inline Ticks TicksNow()
{
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/PerformanceCounter.h"

#include "platform/SystemError.h"

#include <time.h>

namespace platform {

namespace {
constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t NanosecondsPerTick = 1'000'000'000 / TicksPerSecond;
} // namespace

int64_t QueryPerformanceCounter()
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        ThrowSystemError("clock_gettime(CLOCK_MONOTONIC)");
    // Widening tv_sec first keeps the product in 64 bits. Nanoseconds round down to a whole tick:
    // 2 s and 250 ns give 20'000'000 + 2 = 20'000'002.
    return int64_t(now.tv_sec) * TicksPerSecond + now.tv_nsec / NanosecondsPerTick;
}

int64_t QueryPerformanceFrequency()
{
    return TicksPerSecond;
}

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/PerformanceCounter.h"
#include "platform/Sleep.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(PerformanceCounter, CountsTenMillionTicksPerSecond)
{
    EXPECT_EQ(platform::QueryPerformanceFrequency(), 10'000'000);
}

TEST(PerformanceCounter, NeverGoesBackwards)
{
    int64_t last = platform::QueryPerformanceCounter();
    for (int i = 0; i < 100000; ++i) {
        const int64_t now = platform::QueryPerformanceCounter();
        ASSERT_GE(now, last);
        last = now;
    }
}

class SleepLength : public testing::TestWithParam<uint32_t> {};

// The counter and the sleep agree with the system's steady clock.
TEST_P(SleepLength, AdvancesTheCounterByAtLeastTheSleep)
{
    const uint32_t milliseconds = GetParam();
    const auto clockBefore = std::chrono::steady_clock::now();
    const int64_t before = platform::QueryPerformanceCounter();
    platform::Sleep(milliseconds);
    const int64_t ticks = platform::QueryPerformanceCounter() - before;
    const auto clockTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - clockBefore)
                                .count()
                            / 100;
    EXPECT_GE(ticks, int64_t(milliseconds) * 10'000);
    EXPECT_LE(ticks, clockTicks + 1);
    // Same unit as the clock: a wrong scale would be off by a factor of ten or more.
    EXPECT_GE(ticks, clockTicks - clockTicks / 10 - 50'000);
}

INSTANTIATE_TEST_SUITE_P(Milliseconds, SleepLength, testing::Values(0u, 1u, 25u, 1100u));

} // namespace

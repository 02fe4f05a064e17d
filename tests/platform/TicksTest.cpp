// SPDX-License-Identifier: MIT
#include "platform/Sleep.h"
#include "platform/Ticks.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Ticks, CountsTenMillionTicksPerSecond)
{
    EXPECT_EQ(platform::TicksPerSecond, 10'000'000);
    EXPECT_EQ(platform::Ticks(std::chrono::seconds(1)).count(), 10'000'000);
    EXPECT_EQ(std::chrono::duration_cast<platform::Ticks>(std::chrono::nanoseconds(7680 * 100)),
              platform::Ticks(7680));
}

TEST(Ticks, NeverGoBackwards)
{
    platform::Ticks last = platform::TicksNow();
    for (int i = 0; i < 100000; ++i) {
        const platform::Ticks now = platform::TicksNow();
        ASSERT_GE(now, last);
        last = now;
    }
}

class SleepLength : public testing::TestWithParam<uint32_t> {};

// The tick clock and the sleep agree with the system's steady clock.
TEST_P(SleepLength, AdvancesTheTicksByAtLeastTheSleep)
{
    const uint32_t milliseconds = GetParam();
    const auto clockBefore = std::chrono::steady_clock::now();
    const platform::Ticks before = platform::TicksNow();
    platform::Sleep(milliseconds);
    const int64_t ticks = (platform::TicksNow() - before).count();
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

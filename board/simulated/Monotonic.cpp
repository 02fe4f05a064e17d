// SPDX-License-Identifier: MIT
#include "board/simulated/Monotonic.h"

#include <cerrno>
#include <ctime>

namespace simulated {

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void SleepUntilNs(int64_t deadlineNs)
{
    const timespec deadline{static_cast<time_t>(deadlineNs / 1'000'000'000),
                            static_cast<long>(deadlineNs % 1'000'000'000)};
    // An absolute deadline survives interruption by signals unchanged.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace simulated

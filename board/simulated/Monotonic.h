// SPDX-License-Identifier: MIT
// CLOCK_MONOTONIC reading and sleeping, the time base of the simulated FIFO.
#pragma once

#include <cstdint>

namespace simulated {

int64_t MonotonicNs();

// Sleeps until the monotonic clock reaches `deadlineNs`; returns at once when
// it already has.
void SleepUntilNs(int64_t deadlineNs);

} // namespace simulated

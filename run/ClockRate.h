// SPDX-License-Identifier: MIT
// The output clock as the front ends take it (whole kHz, 0 for the board's
// external clock) and as the board is sent it (Hz).
#pragma once

#include <cstdint>

// Largest output clock a run accepts, in kHz.
inline constexpr uint32_t ClockMaximumKhz = 40000;

// Any thread: both stream clocks in Hz for `clockKhz` (0 to ClockMaximumKhz):
// the 32-bit product converted exactly, as the board has always been sent it.
constexpr double ClockHzOfKhz(uint32_t clockKhz)
{
    return double(int32_t(clockKhz) * 1000);
}

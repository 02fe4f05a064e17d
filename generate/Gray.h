// SPDX-License-Identifier: MIT
// The Gray code: one bit changes from each number to the next.
#pragma once

#include <cstdint>

// Any thread: the Gray code of n.
constexpr uint64_t GrayCode(uint64_t n)
{
    return n ^ (n >> 1);
}

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// Sleeps for at least the given time, also when signals interrupt it.
void Sleep(uint32_t milliseconds);

} // namespace platform

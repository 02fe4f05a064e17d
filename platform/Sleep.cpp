// SPDX-License-Identifier: MIT
#include "platform/Sleep.h"

#include <chrono>
#include <thread>

namespace platform {

void Sleep(uint32_t milliseconds)
{
    // Sleeps on through signals that interrupt it.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform

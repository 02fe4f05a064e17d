// SPDX-License-Identifier: MIT
#include "platform/Sleep.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <time.h>

namespace platform {

void Sleep(uint32_t milliseconds)
{
    timespec left{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000L};
    while (nanosleep(&left, &left) != 0)
        if (errno != EINTR)
            ThrowSystemError("nanosleep");
}

} // namespace platform

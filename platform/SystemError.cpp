// SPDX-License-Identifier: MIT
#include "platform/SystemError.h"

#include <cerrno>
#include <system_error>

namespace platform {

void ThrowSystemError(const char* call)
{
    // The caller must not change errno between the failed call and this one.
    throw std::system_error(errno, std::system_category(), call);
}

} // namespace platform

// SPDX-License-Identifier: MIT
// The one way the platform layer reports a system call that failed where it
// must not: an exception that names the call and carries errno, instead of a
// silent loss (of a wake-up, of every posted message).
#pragma once

namespace platform {

// Any thread: throws std::system_error for errno, with `call` in its message.
[[noreturn]] void ThrowSystemError(const char* call);

} // namespace platform

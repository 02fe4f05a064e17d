// SPDX-License-Identifier: MIT
// ddsscpi's exit statuses, which a service manager and scripts test.
#pragma once

inline constexpr int ExitStopped = 0; // a signal ended the server, the board stopped in full
inline constexpr int ExitUsage = 2;   // a command line that cannot be run
inline constexpr int ExitListen = 3;  // no socket to listen on could be had
// The frame in transfer did not come back and a signal ended the server
// without the rest of the stop sequence (as ddsstream's status 6).
inline constexpr int ExitAbandoned = 6;

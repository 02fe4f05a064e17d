// SPDX-License-Identifier: MIT
// ddsstream's exit statuses, which scripts test.
#pragma once

inline constexpr int ExitWhole = 0;   // every frame went out whole
inline constexpr int ExitFrames = 1;  // a frame failed or went out short
inline constexpr int ExitUsage = 2;   // a command line that cannot be run
inline constexpr int ExitPattern = 3; // the pattern file did not load, or holds no word
inline constexpr int ExitBoard = 4;   // no board, or none at the index asked for

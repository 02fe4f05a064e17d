// SPDX-License-Identifier: MIT
// ddsstream's exit statuses, which scripts test.
#pragma once

inline constexpr int ExitWhole = 0;   // every frame went out whole
inline constexpr int ExitFrames = 1;  // a frame failed or went out short
inline constexpr int ExitUsage = 2;   // a command line that cannot be run
inline constexpr int ExitPattern = 3; // the pattern file did not load, or holds no word
inline constexpr int ExitBoard = 4;   // no board, none at the index asked for, or in use
// Output was lost: standard output or error closed at the start, the
// report or the CSV log could not be written, or a rewrite of the metrics
// file failed while the run went on (goes before ExitFrames).
inline constexpr int ExitOutput = 5;
// The frame in transfer did not come back and a signal during the stop's
// wait for it ended the program without the rest of the stop sequence.
inline constexpr int ExitAbandoned = 6;

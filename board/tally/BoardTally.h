// SPDX-License-Identifier: MIT
// What the board answered to every frame, counted by a thin wrapper around
// the driver's DIO_StreamFrame that an executable linking board_tally puts in
// front of the library's, without a hook in the program: the benchmark counts
// frames with it, and the long soak every status, also where the window shows
// only the last one of a batch of reports.
#pragma once

#include <cstdint>

struct BoardTally {
    uint64_t Frames = 0;
    uint64_t Failed = 0;          // any nonzero status but the two below
    uint64_t Short = 0;           // status 0 with fewer bytes than a frame
    uint64_t Underruns = 0;       // VELMAR_SIM_STATUS_UNDERRUN
    uint64_t Discontinuities = 0; // VELMAR_SIM_STATUS_DISCONTINUITY

    BoardTally operator-(const BoardTally& earlier) const;
};

// Any thread: the counts so far, each read on its own.
BoardTally BoardTallySoFar();

// SPDX-License-Identifier: MIT
// The driver calls that open a board's stream for a run and close it again.
#pragma once

#include <cstdint>

// Owner's thread: opens the stream, configures the ports and sets both
// stream clocks to `clockHz` (0: the board's external clock).
void OpenBoardStream(int32_t deviceIndex, double clockHz);
// Owner's thread, once no frame is in transfer: sets both clocks to 0 and
// closes the stream.
void CloseBoardStream(int32_t deviceIndex);

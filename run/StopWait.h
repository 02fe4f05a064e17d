// SPDX-License-Identifier: MIT
// How every front end waits at a stop for a frame in transfer that does not
// come back (a slow or missing clock, a board that hangs): after a while it
// says so, and once the user gives up on the stop the frame gets a short
// grace before the program ends without the rest of the stop sequence.
#pragma once

#include <chrono>

// When the waiting line comes.
inline constexpr std::chrono::milliseconds WaitingLineAfter{2000};
inline constexpr const char* WaitingLine =
    "Waiting for the board to finish the frame in transfer...";
// How long the frame in transfer still gets once the user has given up.
inline constexpr std::chrono::milliseconds FrameInTransferGrace{300};

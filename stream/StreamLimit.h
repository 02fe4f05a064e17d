// SPDX-License-Identifier: MIT
// When the stream thread ends a run by itself. Every field off (its zero)
// means the run goes on until it is stopped.
#pragma once

#include <cstdint>

struct StreamLimit {
    // The window's "Send 1MT": ends once the words sent, summed in 32 bits
    // and compared signed, pass TransferLimit.
    bool StopAtLimit = false;
    // Ends after this many frames.
    uint64_t Frames = 0;
    // Ends after the frame with which at least this many words have gone out.
    uint64_t Words = 0;
    // Ends after the first frame that ends more than this many counter ticks
    // after the run's first frame started.
    int64_t MaxTicks = 0;
};

// SPDX-License-Identifier: MIT
// The simulated board's output FIFO: the clock takes words out at a steady
// rate, the host's frames go in at the back. Times are CLOCK_MONOTONIC
// nanoseconds; the model keeps only the moment the FIFO will run empty, so a
// host that sleeps late does not shift the board's timing.
#pragma once

#include <cstdint>

namespace simulated {

class Fifo {
public:
    struct Admission {
        int64_t returnAtNs; // when the frame's last word has entered
        bool underrun;      // the FIFO had run empty before the frame came
    };

    // Empties the FIFO for a new clock (above 0 Hz). The next frame starts
    // the output and so cannot be late.
    void Reset(double clockHz, uint32_t capacityWords);

    // Puts `words` in at `nowNs`. Words that do not fit enter as the clock
    // makes room, so the frame is in once no more than the capacity remains
    // queued.
    Admission Admit(uint32_t words, int64_t nowNs);

private:
    int64_t DurationNs(double words) const;

    double clockHz_ = 1;
    int64_t capacityNs_ = 0;
    int64_t emptyAtNs_ = 0;
    bool started_ = false;
};

} // namespace simulated

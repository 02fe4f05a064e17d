// SPDX-License-Identifier: MIT
#include "run/PostedMessageOutlet.h"

#include "stream/FrameConstants.h"

void PostedMessageOutlet::FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words)
{
    // A report alone need not wake a reader that takes reports in batches;
    // the end of a run always does.
    queue_.PostDeferrable(WM_FRAMEDONE, Interval, Status, Words);
}

void PostedMessageOutlet::StreamDone()
{
    queue_.Post(WM_STREAMDONE, 0, 0);
}

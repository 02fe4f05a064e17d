#include "run/PostedMessageOutlet.h"

#include "stream/FrameConstants.h"

void PostedMessageOutlet::FrameDone(uint32_t Interval, uint32_t Status, uint32_t)
{
    queue_.Post(WM_FRAMEDONE, Interval, Status);
}

void PostedMessageOutlet::StreamDone()
{
    queue_.Post(WM_STREAMDONE, 0, 0);
}

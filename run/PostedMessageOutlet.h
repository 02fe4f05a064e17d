// SPDX-License-Identifier: MIT
// A run's outlet that posts window messages: WM_FRAMEDONE with the interval
// and the status of each frame (and its words as the message's Extra),
// WM_STREAMDONE at the end of a limited run.
// The window's queue takes them, and so can any reader of a MessageQueue.
#pragma once

#include "platform/MessageQueue.h"
#include "stream/FrameOutlet.h"

class PostedMessageOutlet : public FrameOutlet {
public:
    // The queue must outlive the outlet.
    explicit PostedMessageOutlet(platform::MessageQueue& queue) : queue_(queue) {}

    // Stream thread.
    void FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words) override;
    // Stream thread.
    void StreamDone() override;

private:
    platform::MessageQueue& queue_;
};

// SPDX-License-Identifier: MIT
// Where the stream thread reports each frame and the end of a limited run.
// A run's owner hands its report queue in as the sink.
#pragma once

#include <cstdint>

class FrameReportSink {
public:
    virtual ~FrameReportSink() = default;

    // Stream thread, once per frame, in sending order: the frame's interval
    // in counter ticks, its status (0, the driver's result, or
    // ShortFrameBase plus the words sent) and the words the driver reported
    // sent (BytesTransferred >> 1). Must return at once: never waits for the
    // reader.
    virtual void FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words) = 0;
    // Stream thread, after the FrameDone of the frame that reached the run's
    // limit; the stream thread has ended itself by then.
    virtual void StreamDone() = 0;
};

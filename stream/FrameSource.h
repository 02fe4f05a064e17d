// SPDX-License-Identifier: MIT
// Where the write thread takes the words of its frames from: the runs of a
// pattern table cut in a circle (RunsSource), or a byte stream read once
// (DescriptorSource). One call per frame.
#pragma once

#include <cstdint>

// What one fill gave.
struct FrameFill {
    // The words written, FrameWords but for a source's last frame.
    uint32_t Words = 0;
    // Nothing follows this frame.
    bool Last = false;
};

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Write thread: writes up to FrameWords words to `frame`. May wait for
    // input; after WakeForStop it returns at once (what it gives is then not
    // sent).
    virtual FrameFill Fill(uint16_t* frame) = 0;
    // The thread that stops the write thread: wakes a Fill that waits.
    virtual void WakeForStop() {}
};

// SPDX-License-Identifier: MIT
// Where the write thread takes the words of its frames from: the runs of a
// pattern table cut in a circle (PatternSource), a caller's array of words
// cut in a circle (WordsSource), a byte stream read once
// (PlayedInputSource), or whatever else makes frames. A run knows its
// frames only by this interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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
    // Write thread: fills `frames` in order, writing each one's outcome to
    // `fills`, as as many calls of Fill would, and stops after a last frame;
    // returns the frames filled. A source that reads its input may take the
    // whole batch with one system call.
    virtual size_t FillFrames(std::span<uint16_t* const> frames, std::span<FrameFill> fills);
    // Any thread: the most frames FillFrames puts to good use at once; 1 for
    // a source whose frames should go out as soon as each is full.
    virtual size_t BatchFrames() const { return 1; }
    // The thread that stops the write thread: wakes a Fill that waits.
    virtual void WakeForStop() {}
    // Any thread: true for a source that may keep the write thread waiting
    // for a long time (a pipe whose writer has fallen silent), so that a
    // stop must not wait for its next frame.
    virtual bool MayFallSilent() const { return false; }
};

inline size_t FrameSource::FillFrames(std::span<uint16_t* const> frames, std::span<FrameFill> fills)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        fills[i] = Fill(frames[i]);
        if (fills[i].Last)
            return i + 1;
    }
    return frames.size();
}

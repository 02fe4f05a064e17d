// SPDX-License-Identifier: MIT
// Frame hooks for the recording board: they run inside DIO_StreamFrame on
// the thread that sends the frames.
#pragma once

#include "tests/recording_board/RecordingBoardControl.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Compares every frame with the words the pattern should give there.
class FrameChecker {
public:
    // Frames are counted from 1 since the board's last reset, which must
    // coincide with the start of a run. The pattern must outlive the checker.
    explicit FrameChecker(const std::vector<uint16_t>& pattern);

    uint32_t FramesSeen() const;
    uint32_t BadFrames() const;
    // "frame f word w: got x, want y" for the first wrong word, or empty.
    std::string FirstMismatch() const;
    // First and last word of frame `frame` (1-based) as received.
    uint16_t FirstWord(uint32_t frame) const;
    uint16_t LastWord(uint32_t frame) const;

private:
    void Check(uint32_t frame, const uint16_t* words, uint32_t wordCount);

    const std::vector<uint16_t>& pattern_;
    mutable std::mutex lock_;
    uint32_t badFrames_ = 0;
    std::string firstMismatch_;
    std::vector<uint16_t> firstWords_, lastWords_;
    // Last, so the hook goes before the state it writes to.
    RecordingBoardControl::ScopedFrameHook hook_;
};

// Holds the sender inside frame `frame` until Open, so a test knows exactly
// how many frames went out.
class FrameGate {
public:
    explicit FrameGate(uint32_t frame);
    // Returns once the sender is held (or time-out: false).
    bool WaitUntilHeld(int timeoutMs = 10000);
    void Open();

private:
    const uint32_t frame_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
    RecordingBoardControl::ScopedFrameHook hook_;
};

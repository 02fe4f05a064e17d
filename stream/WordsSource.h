// SPDX-License-Identifier: MIT
// The frames of a caller's own array of words, cut in a circle straight out
// of it, without end and without a copy: a script's array streams as it
// lies in memory.
#pragma once

#include "pattern/WordCircle.h"
#include "stream/FrameConstants.h"
#include "stream/FrameSource.h"

#include <cstdint>
#include <span>

class WordsSource final : public FrameSource {
public:
    // Any thread, before the run. The words must hold at least one word, and
    // stay alive and unchanged while the source is filled from.
    explicit WordsSource(std::span<const uint16_t> words) : words_(words) {}

    // Write thread: the next FrameWords words of the circle.
    FrameFill Fill(uint16_t* frame) override
    {
        FillWordCircle(words_, position_, frame, FrameWords);
        position_ = AdvanceInCircle(position_, FrameWords, words_.size());
        return {FrameWords, false};
    }

private:
    std::span<const uint16_t> words_;
    size_t position_ = 0;
};

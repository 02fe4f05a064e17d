// SPDX-License-Identifier: MIT
// The frames of a pattern table: its runs cut in a circle, without end.
#pragma once

#include "pattern/RunCursor.h"
#include "stream/FrameConstants.h"
#include "stream/FrameSource.h"

class PatternSource final : public FrameSource {
public:
    // Write thread (the cursor copies the table out here). The table must
    // outlive the source and hold at least one word.
    explicit PatternSource(const RunTable& table) : cursor_(table) {}

    // Write thread: the next FrameWords words of the circle.
    FrameFill Fill(uint16_t* frame) override
    {
        cursor_.Fill(frame, FrameWords);
        return {FrameWords, false};
    }

private:
    RunCursor cursor_;
};

// SPDX-License-Identifier: MIT
// The frames of a pattern table: its runs cut in a circle, without end.
#pragma once

#include "pattern/RunCursor.h"
#include "stream/FrameConstants.h"
#include "stream/FrameSource.h"

#include <optional>

class PatternSource final : public FrameSource {
public:
    // Any thread. The table must outlive the source.
    explicit PatternSource(const RunTable& table) : table_(table) {}

    // Write thread: the next FrameWords words of the circle. The first call
    // makes the cursor, which copies a short table out: on the write
    // thread, not on the owner's. An empty table gives a last frame of no
    // word at once.
    FrameFill Fill(uint16_t* frame) override
    {
        if (table_.empty())
            return {0, true};
        if (!cursor_)
            cursor_.emplace(table_);
        cursor_->Fill(frame, FrameWords);
        return {FrameWords, false};
    }

private:
    const RunTable& table_;
    std::optional<RunCursor> cursor_;
};

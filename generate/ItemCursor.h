// SPDX-License-Identifier: MIT
// Walks a transaction made of items (a UART's bytes, an SPI transfer's
// words), each expanded into its few segments only when it is reached, so
// that a long payload never stands in memory as segments.
#pragma once

#include "generate/TimedSignal.h"

#include <cstddef>
#include <vector>

// Any thread, one at a time (a cursor).
class ItemCursor : public SegmentCursor {
public:
    explicit ItemCursor(size_t items) : items_(items) {}

    bool Next(Segment& segment) final
    {
        while (part_ == parts_.size()) {
            if (next_ == items_)
                return false;
            parts_.clear();
            part_ = 0;
            Expand(next_++);
        }
        segment = parts_[part_++];
        return true;
    }

protected:
    // Adds the segments of item `index` (from 0) with Add.
    virtual void Expand(size_t index) = 0;
    void Add(uint16_t levels, uint64_t ticks) { parts_.push_back({levels, ticks}); }
    bool IsLast(size_t index) const { return index + 1 == items_; }

private:
    size_t items_;
    size_t next_ = 0;
    std::vector<Segment> parts_;
    size_t part_ = 0;
};

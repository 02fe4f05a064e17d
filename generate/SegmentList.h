// SPDX-License-Identifier: MIT
// A transaction's segments made whole before it is placed, for protocols
// whose transaction is one short message (I2C, 1-Wire): built once, walked
// by as many cursors as the placement needs.
#pragma once

#include "generate/TimedSignal.h"

#include <memory>
#include <vector>

// Built by one thread; once built, Cursor() may be called from any thread.
class SegmentList {
public:
    // Appends `ticks` of `levels`; equal levels extend the last segment, so
    // that every segment is a change of the lines.
    void Add(uint16_t levels, uint64_t ticks);
    // Walks the list from its first segment; the list must outlive it.
    std::unique_ptr<SegmentCursor> Cursor() const;

private:
    std::vector<Segment> segments_;
};

// SPDX-License-Identifier: MIT
#include "generate/SegmentList.h"

namespace {

class ListCursor : public SegmentCursor {
public:
    explicit ListCursor(const std::vector<Segment>& segments) : Segments(segments) {}

    bool Next(Segment& segment) override
    {
        if (Index == Segments.size())
            return false;
        segment = Segments[Index++];
        return true;
    }

private:
    const std::vector<Segment>& Segments;
    size_t Index = 0;
};

} // namespace

void SegmentList::Add(uint16_t levels, uint64_t ticks)
{
    if (ticks == 0)
        return;
    if (!segments_.empty() && segments_.back().Levels == levels)
        segments_.back().Ticks += ticks;
    else
        segments_.push_back({levels, ticks});
}

std::unique_ptr<SegmentCursor> SegmentList::Cursor() const
{
    return std::make_unique<ListCursor>(segments_);
}

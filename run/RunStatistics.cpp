// SPDX-License-Identifier: MIT
#include "run/RunStatistics.h"

#include "stream/FrameConstants.h"

#include <algorithm>

uint64_t PerSecond(uint64_t amount, int64_t ticks)
{
    if (ticks <= 0)
        return 0;
    using Wide = unsigned __int128;
    // The product can exceed 64 bits, so it is formed in 128.
    const Wide scaled = Wide(amount) * platform::TicksPerSecond;
    const Wide divisor = Wide(ticks);
    Wide quotient = scaled / divisor;
    const Wide twiceRest = (scaled % divisor) * 2;
    // Rounds to nearest, ties to even: 5 / 2 stays 2, while 7 / 2 becomes 4.
    if (twiceRest > divisor || (twiceRest == divisor && (quotient & 1) != 0))
        ++quotient;
    return uint64_t(quotient);
}

RunStatistics::RunStatistics(int64_t periodTicks) : periodTicks_(std::max<int64_t>(1, periodTicks))
{
    period_.EndTicks = periodTicks_;
}

// With periods of 100 ticks, an end at 100 gives index 0 and one at 101 gives 1.
uint64_t RunStatistics::PeriodIndexOf(int64_t endTicks) const
{
    // A frame that ends exactly on a period's end belongs to that period.
    return endTicks <= 0 ? 0 : uint64_t((endTicks - 1) / periodTicks_);
}

// Count adds to whichever period is open and never moves on by itself, so periods a frame's end
// has passed must be closed here before that frame is counted.
PeriodFigures RunStatistics::NextPeriod()
{
    const PeriodFigures ended = period_;
    period_ = PeriodFigures();
    period_.Index = ended.Index + 1;
    period_.StartTicks = ended.EndTicks;
    period_.EndTicks = ended.EndTicks + periodTicks_;
    return ended;
}

void RunStatistics::Count(uint32_t Interval, uint32_t Status, uint32_t Words)
{
    // Compared before Record, which would bring this interval into the maximum. Among equal
    // intervals the earliest frame stays the longest.
    const bool longest = frames_ == 0 || Interval > intervals_.Max();
    ++frames_;
    words_ += Words;
    runTicks_ += Interval;
    intervals_.Record(Interval);
    if (longest)
        longestFrame_ = frames_;

    // Short needs the status to agree with the word count; any other nonzero status counts as
    // failed, so no frame is both.
    const bool isShort = Status != 0 && Words != FrameWords && Status == ShortFrameBase + Words;
    const bool isFailed = Status != 0 && !isShort;
    failed_ += isFailed;
    short_ += isShort;
    if (Status != 0)
        CountStatus(Status, isShort);

    PeriodFigures& p = period_;
    if (p.Frames == 0) {
        // runTicks_ already includes this interval. For a period starting at 100, a frame from 70
        // to 130 has a lead of 30; one starting at 110 has 0.
        const int64_t frameStart = runTicks_ - Interval;
        p.LeadTicks = uint32_t(std::max<int64_t>(0, p.StartTicks - frameStart));
    }
    p.MinInterval = p.Frames == 0 ? Interval : std::min(p.MinInterval, Interval);
    p.MaxInterval = std::max(p.MaxInterval, Interval);
    ++p.Frames;
    p.Words += Words;
    p.Failed += isFailed;
    p.Short += isShort;
}

void RunStatistics::CountStatus(uint32_t Status, bool isShort)
{
    // Open addressing in a fixed table: a run brings few distinct statuses,
    // and a full table must neither grow nor lose the frames' count.
    const size_t start = ((Status * 2654435761u) >> 24) % StatusSlots;
    for (size_t probe = 0; probe < StatusSlots; ++probe) {
        StatusSlot& slot = statuses_[(start + probe) % StatusSlots];
        // Status 0 marks a free slot, which works because Count passes only nonzero statuses.
        // Slots are not freed here, so reaching a free one proves the pair is new.
        if ((slot.Status == Status && slot.Short == isShort) || slot.Status == 0) {
            slot.Status = Status;
            slot.Short = isShort;
            ++slot.Frames;
            return;
        }
    }
    // Reached only when the table is full of other pairs; Statuses() leaves these frames out.
    ++otherStatuses_;
}

std::vector<StatusCount> RunStatistics::Statuses() const
{
    std::vector<StatusCount> counts;
    for (const StatusSlot& slot : statuses_)
        if (slot.Status != 0)
            counts.push_back({slot.Status, slot.Frames, slot.Short});
    // Slot order depends on the hash, so sorting gives a stable listing, with failed before short
    // for equal statuses.
    std::sort(counts.begin(), counts.end(), [](const StatusCount& a, const StatusCount& b) {
        return a.Status != b.Status ? a.Status < b.Status : a.Short < b.Short;
    });
    return counts;
}

long double RunStatistics::MeanInterval() const
{
    return frames_ == 0 ? 0.0L : static_cast<long double>(runTicks_) / frames_;
}

// SPDX-License-Identifier: MIT
#include "run/MergedPeriods.h"

#include <algorithm>
#include <utility>

MergedPeriods::MergedPeriods(int64_t basePeriodTicks, size_t maxEntries)
    : base_(std::max<int64_t>(1, basePeriodTicks)), length_(base_),
      maxEntries_(std::max<size_t>(4, maxEntries))
{
    OpenAt(0);
}

void MergedPeriods::MergeInto(PeriodFigures& into, const PeriodFigures& from)
{
    if (from.Frames == 0)
        return;
    // The merged period's first frame is from's first one when into has
    // none yet: its lead is counted from into's start.
    if (into.Frames == 0) {
        const int64_t lead = int64_t(from.LeadTicks) - (from.StartTicks - into.StartTicks);
        into.LeadTicks = uint32_t(std::max<int64_t>(0, lead));
    }
    into.MinInterval =
        into.Frames == 0 ? from.MinInterval : std::min(into.MinInterval, from.MinInterval);
    into.MaxInterval = std::max(into.MaxInterval, from.MaxInterval);
    into.Frames += from.Frames;
    into.Words += from.Words;
    into.Failed += from.Failed;
    into.Short += from.Short;
}

void MergedPeriods::Add(const PeriodFigures& period)
{
    Take(period);
}

void MergedPeriods::Clear()
{
    std::deque<PeriodFigures>().swap(entries_);
    length_ = base_;
    OpenAt(0);
}

void MergedPeriods::OpenAt(int64_t start)
{
    open_ = PeriodFigures();
    open_.StartTicks = start;
    open_.EndTicks = start + length_;
    coveredEnd_ = start;
}

void MergedPeriods::Take(const PeriodFigures& piece)
{
    if (piece.Frames != 0) {
        MergeInto(open_, piece);
        coveredEnd_ = piece.EndTicks;
        if (coveredEnd_ >= open_.EndTicks)
            CloseOpenPeriod();
        return;
    }
    // No frame: whole periods at once, as one entry.
    while (coveredEnd_ < piece.EndTicks) {
        if (coveredEnd_ == open_.StartTicks && piece.EndTicks - coveredEnd_ >= length_) {
            PeriodFigures empty;
            empty.StartTicks = coveredEnd_;
            empty.EndTicks = coveredEnd_ + (piece.EndTicks - coveredEnd_) / length_ * length_;
            // Opened first, as in CloseOpenPeriod.
            OpenAt(empty.EndTicks);
            Push(empty);
            continue;
        }
        coveredEnd_ = std::min(piece.EndTicks, open_.EndTicks);
        if (coveredEnd_ == open_.EndTicks)
            CloseOpenPeriod();
    }
}

void MergedPeriods::CloseOpenPeriod()
{
    const PeriodFigures closed = open_;
    // Opened before the push, which may merge the entries and so change the
    // length held; the open period is merged along with them.
    OpenAt(closed.EndTicks);
    Push(closed);
}

void MergedPeriods::Push(const PeriodFigures& entry)
{
    if (entry.Frames == 0 && !entries_.empty() && entries_.back().Frames == 0)
        entries_.back().EndTicks = entry.EndTicks;
    else
        entries_.push_back(entry);
    while (!merging_ && entries_.size() > maxEntries_)
        MergeInPairs();
}

void MergedPeriods::MergeInPairs()
{
    // Taken again at twice the length, from the front of the old list, so
    // that its blocks are freed as the new list grows: the memory never
    // holds both whole.
    merging_ = true;
    std::deque<PeriodFigures> held;
    held.swap(entries_);
    PeriodFigures partial = open_;
    partial.EndTicks = coveredEnd_;
    length_ *= 2;
    OpenAt(0);
    while (!held.empty()) {
        Take(held.front());
        held.pop_front();
    }
    if (partial.EndTicks > partial.StartTicks)
        Take(partial);
    merging_ = false;
}

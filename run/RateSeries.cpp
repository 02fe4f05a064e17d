// SPDX-License-Identifier: MIT
#include "run/RateSeries.h"

#include <algorithm>

// Rounding up to an even count (5 becomes 6, 0 becomes 2) leaves no point without a partner in
// MergePairs.
RateSeries::RateSeries(size_t maxPoints) : maxPoints_(std::max<size_t>(2, (maxPoints + 1) / 2 * 2))
{
    points_.reserve(maxPoints_);
}

void RateSeries::Add(const PeriodFigures& period)
{
    const uint64_t rate = period.WordsPerSecond();
    if (!points_.empty() && inLast_ < perPoint_) {
        RatePoint& last = points_.back();
        last.EndTicks = period.EndTicks;
        last.MinRate = std::min(last.MinRate, rate);
        last.MaxRate = std::max(last.MaxRate, rate);
        ++inLast_;
        return;
    }
    // A full last point is the only way here, so each point holds perPoint_ periods. With room for
    // 4, the fifth period first merges them into 2 points of 2, then opens a third.
    if (points_.size() == maxPoints_)
        MergePairs();
    points_.push_back({period.StartTicks, period.EndTicks, rate, rate});
    inLast_ = 1;
}

void RateSeries::MergePairs()
{
    // Only when every point is full, so the merged ones are full too.
    for (size_t i = 0; i < points_.size() / 2; ++i) {
        const RatePoint& a = points_[2 * i];
        const RatePoint& b = points_[2 * i + 1];
        // Merging in place works because index i never passes 2 * i, so no unread pair is
        // overwritten.
        points_[i] = {a.StartTicks, b.EndTicks, std::min(a.MinRate, b.MinRate),
                      std::max(a.MaxRate, b.MaxRate)};
    }
    points_.resize(points_.size() / 2);
    perPoint_ *= 2;
}

void RateSeries::Clear()
{
    points_.clear();
    perPoint_ = 1;
    inLast_ = 0;
}

// SPDX-License-Identifier: MIT
// The words per second of a run's periods as a series short enough to draw
// on every update: at most MaxPoints points however long the run. When it
// fills, neighbouring points merge in pairs and each later point takes twice
// as many periods; a point keeps the least and the largest rate of its
// periods, so a stall of one period stays visible in an hour's run.
#pragma once

#include "run/RunStatistics.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct RatePoint {
    int64_t StartTicks = 0; // of its first period, since the run's start
    int64_t EndTicks = 0;   // of its last
    uint64_t MinRate = 0;   // words per second
    uint64_t MaxRate = 0;
};

class RateSeries {
public:
    // maxPoints is rounded up to an even number, at least 2. Reserves all
    // the room it will need at once.
    explicit RateSeries(size_t maxPoints = 1024);

    // Owner's thread (all below): adds one period. No allocation.
    void Add(const PeriodFigures& period);
    void Clear();
    const std::vector<RatePoint>& Points() const { return points_; }
    // Periods each point holds (the last one may hold fewer).
    size_t PeriodsPerPoint() const { return perPoint_; }

private:
    void MergePairs();

    size_t maxPoints_;
    size_t perPoint_ = 1;
    size_t inLast_ = 0; // periods in the last point
    std::vector<RatePoint> points_;
};

// SPDX-License-Identifier: MIT
#include "pattern/RunIndex.h"

#include <algorithm>

// Keeps running totals of the run lengths, strictly rising because counts are at least 1, and
// binary-searches them.
RunIndex::RunIndex(const RunTable& table) : runs_(table.Runs())
{
    ends_.reserve(runs_.size());
    size_t end = 0;
    for (const WordRun& run : runs_)
        ends_.push_back(end += run.Count);
}

size_t RunIndex::RunOf(size_t index) const
{
    // With ends 3 and 5, word 3 already belongs to run 1, hence upper_bound.
    return static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), index) - ends_.begin());
}

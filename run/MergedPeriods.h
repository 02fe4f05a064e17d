// SPDX-License-Identifier: MIT
// A run's reporting periods in bounded memory however long the run goes:
// at most a given number of entries (72 bytes each). A run of periods in
// which no frame ended is one entry, so that a stalled frame of 429 s adds
// one entry rather than thousands. When the entries pass the limit,
// neighbouring periods merge in pairs: the length held doubles (0.1 s,
// 0.2 s, 0.4 s...), the counts and words add up exactly and each merged
// period keeps the least and the largest interval of its frames. Plain C++;
// the thread that records the run's statistics owns it.
#pragma once

#include "run/RunStatistics.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class MergedPeriods {
public:
    // 2^18 entries, 18 MiB: the 0.1 s periods of the first 7.3 hours, and a
    // week in periods of 3.2 s.
    static constexpr size_t DefaultMaxEntries = size_t(1) << 18;

    // Any thread, the owner's from then on. basePeriodTicks: the length of
    // the periods Add is given (at least 1); maxEntries: at least 4.
    explicit MergedPeriods(int64_t basePeriodTicks, size_t maxEntries = DefaultMaxEntries);

    // Owner's thread (all below). The next period of the run, in order from
    // the run's start, each basePeriodTicks long. Amortised O(1): a merge
    // goes once over the entries, and halves them.
    void Add(const PeriodFigures& period);
    // Forgets every period and gives their memory back.
    void Clear();

    // The length of the periods held: basePeriodTicks times a power of two.
    int64_t PeriodTicks() const { return length_; }
    // The periods whose length has passed, oldest first: each starts and
    // ends on a multiple of PeriodTicks(); one with frames is PeriodTicks()
    // long, one without may span many. Their Index is not kept.
    const std::deque<PeriodFigures>& Entries() const { return entries_; }

    // Every period held, numbered from 0, then the one in progress: the
    // periods added since the last entry together with `last` (the run's
    // period in progress, cut at its end, or nullptr), up to the end of
    // `last` or of the periods added.
    template <typename OnPeriod>
    void Each(const PeriodFigures* last, OnPeriod&& onPeriod) const
    {
        PeriodFigures tail = open_;
        tail.EndTicks = coveredEnd_;
        bool hasTail = coveredEnd_ > open_.StartTicks;
        if (last != nullptr) {
            MergeInto(tail, *last);
            tail.EndTicks = last->EndTicks;
            hasTail = true;
        }
        // An empty tail continues an empty last entry, as it would once held.
        const bool foldTail =
            hasTail && tail.Frames == 0 && !entries_.empty() && entries_.back().Frames == 0;
        uint64_t index = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            PeriodFigures entry = entries_[i];
            if (foldTail && i + 1 == entries_.size())
                entry.EndTicks = tail.EndTicks;
            entry.Index = index++;
            onPeriod(entry);
        }
        if (hasTail && !foldTail) {
            tail.Index = index;
            onPeriod(tail);
        }
    }

    // Any thread. Adds a period's counts to another's: frames, words,
    // failed and short frames, the least and largest interval, and the lead
    // of its first frame when `into` has none.
    static void MergeInto(PeriodFigures& into, const PeriodFigures& from);

private:
    // A piece of the run from coveredEnd_ on: one with frames lies within
    // the open period, one without may span several.
    void Take(const PeriodFigures& piece);
    void CloseOpenPeriod();
    void Push(const PeriodFigures& entry);
    void MergeInPairs();
    void OpenAt(int64_t start);

    int64_t base_;
    int64_t length_;
    size_t maxEntries_;
    std::deque<PeriodFigures> entries_;
    // The period in progress at the length held, from its start to
    // coveredEnd_.
    PeriodFigures open_;
    int64_t coveredEnd_ = 0;
    bool merging_ = false;
};

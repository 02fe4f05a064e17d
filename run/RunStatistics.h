// SPDX-License-Identifier: MIT
// What a run leaves behind: frames, words, run time, failed and short frames
// by status, the frame intervals' distribution, and the words per second of
// each reporting period. Fed with the frame reports, in sending order, on the
// thread that handles them, never on the stream thread.
//
// Run time: the stream thread's intervals adjoin (each frame's starts where
// the previous one's ended, the first at the stream thread's start), so the
// run lasts the sum of its intervals, and a frame ends at the sum of the
// intervals up to its own. An interval reported as IntervalTooLong counts as
// 0xFFFFFFFF ticks (429.5 s), so a run holding one lasted at least that.
#pragma once

#include "platform/Ticks.h"
#include "run/IntervalHistogram.h"

#include <array>
#include <cstdint>
#include <vector>

// amount per second over a span of ticks, rounded to the nearest whole
// number, an exact half to the even one; 0 for an empty span.
uint64_t PerSecond(uint64_t amount, int64_t ticks);

// One reporting period: the frames that ended within it. Its first frame
// may have begun in an earlier period: its words went out from
// StartTicks - LeadTicks to EndTicks, and its rate is taken over that span,
// so that no period, the run's last and cut one above all, shows more words
// per second than its frames carried.
struct PeriodFigures {
    uint64_t Index = 0;     // 0 for the run's first period
    int64_t StartTicks = 0; // since the run's start
    int64_t EndTicks = 0;   // the period's end; the run's end for a last, cut period
    uint64_t Frames = 0;
    uint64_t Words = 0;
    uint64_t Failed = 0;
    uint64_t Short = 0;
    // Of the frames that ended within it; both 0 when none did.
    uint32_t MinInterval = 0;
    uint32_t MaxInterval = 0;
    // How long before StartTicks its first frame began; 0 when none ended
    // within it, or its first frame began on its start.
    uint32_t LeadTicks = 0;

    // Any thread.
    int64_t SpanTicks() const { return EndTicks - StartTicks + LeadTicks; }
    uint64_t WordsPerSecond() const { return PerSecond(Words, SpanTicks()); }
};

struct StatusCount {
    uint32_t Status = 0;
    uint64_t Frames = 0;
    // A short frame's status rather than a driver's result (which could,
    // rarely, be the same number).
    bool Short = false;
    bool operator==(const StatusCount&) const = default;
};

class RunStatistics {
public:
    // Periods of periodTicks (at least 1): period k holds the frames that
    // end after k * periodTicks and no later than (k + 1) * periodTicks.
    explicit RunStatistics(int64_t periodTicks = platform::TicksPerSecond);

    // Owner's thread, once per frame report in order: first hands every
    // period that ended before this frame's end to onPeriod(const
    // PeriodFigures&), oldest first, empty ones included; then counts the
    // frame. No allocation; O(1) but for the periods a long frame passes.
    template <typename OnPeriod>
    void Record(uint32_t Interval, uint32_t Status, uint32_t Words, OnPeriod&& onPeriod)
    {
        const int64_t end = runTicks_ + Interval;
        while (PeriodIndexOf(end) > period_.Index)
            onPeriod(NextPeriod());
        Count(Interval, Status, Words);
    }
    void Record(uint32_t Interval, uint32_t Status, uint32_t Words)
    {
        Record(Interval, Status, Words, [](const PeriodFigures&) {});
    }
    // Owner's thread, after the last Record: the period in progress, cut at
    // the run's end, if a frame ended within it.
    template <typename OnPeriod>
    void Finish(OnPeriod&& onPeriod) const
    {
        if (period_.Frames != 0) {
            PeriodFigures last = period_;
            last.EndTicks = runTicks_;
            onPeriod(last);
        }
    }

    // Owner's thread, any time (all below).
    uint64_t Frames() const { return frames_; }
    // The words the driver reported sent, failed frames' included.
    uint64_t Words() const { return words_; }
    // First frame's start to last frame's end.
    int64_t RunTicks() const { return runTicks_; }
    uint64_t WordsPerSecond() const { return PerSecond(words_, runTicks_); }
    // Frames whose driver result was not 0.
    uint64_t Failed() const { return failed_; }
    // Frames the driver sent in part: status ShortFrameBase plus the words.
    uint64_t Short() const { return short_; }
    // Every status other than 0 with its frames, by ascending status, a
    // failure before a short frame of the same number. When more than
    // StatusSlots distinct statuses came, the later ones are only in
    // OtherStatuses.
    std::vector<StatusCount> Statuses() const;
    uint64_t OtherStatuses() const { return otherStatuses_; }
    static constexpr size_t StatusSlots = 256;

    const IntervalHistogram& Intervals() const { return intervals_; }
    // The frame (1-based) of the largest interval, its first if it recurs;
    // 0 before the first frame.
    uint64_t LongestFrame() const { return longestFrame_; }
    // Mean interval in ticks, RunTicks() / Frames(); 0 before the first frame.
    long double MeanInterval() const;

private:
    uint64_t PeriodIndexOf(int64_t endTicks) const;
    PeriodFigures NextPeriod();
    void Count(uint32_t Interval, uint32_t Status, uint32_t Words);
    void CountStatus(uint32_t Status, bool isShort);

    struct StatusSlot {
        uint32_t Status = 0; // 0: free
        bool Short = false;
        uint64_t Frames = 0;
    };

    const int64_t periodTicks_;
    uint64_t frames_ = 0;
    uint64_t words_ = 0;
    int64_t runTicks_ = 0;
    uint64_t failed_ = 0;
    uint64_t short_ = 0;
    uint64_t longestFrame_ = 0;
    uint64_t otherStatuses_ = 0;
    IntervalHistogram intervals_;
    std::array<StatusSlot, StatusSlots> statuses_{};
    PeriodFigures period_;
};

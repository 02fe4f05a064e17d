// SPDX-License-Identifier: MIT
// The stream thread's reports on their way to a front end: typed, in
// sending order, never making the stream thread wait. The reader learns of
// them through a timer descriptor (a QSocketNotifier or a poll watches it);
// when it is woken is the queue's wake policy, which the queue applies on
// the clock by itself.
#pragma once

#include "stream/FrameReportSink.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <variant>
#include <vector>

// One frame that came back from the board.
struct FrameReport {
    uint32_t Interval; // counter ticks since the previous frame came back
    uint32_t Status;   // 0, the driver's result, or ShortFrameBase plus the words sent
    uint32_t Words;    // words the driver reported sent
};

// A limited run's end: the stream thread has ended itself.
struct StreamEnd {};

using QueuedReport = std::variant<FrameReport, StreamEnd>;

// When frame reports wake the reader; the queue applies it itself, on the
// clock, so that a front end only watches WakeFd. The end of a run always
// wakes the reader at once.
struct ReportWakePolicy {
    // Frame reports waiting that wake the reader at once (outside a batch).
    size_t HighWater;
    // Reports that wait wake the reader at most this long after they came
    // (the first of them, since the last take) ...
    std::chrono::milliseconds Period;
    // ... or, for a reader that shows them in batches, at most this long
    // after the take that began the batch: after a take that found frame
    // reports, the next ones wait for the batch's end whatever HighWater
    // says; a take that finds none ends the batches, and the next report
    // wakes the reader by HighWater again.
    bool Batches;
    // Reports the queue holds without allocating before the first take.
    size_t InitialCapacity;
};

// The window's: the first report wakes it, and then it takes them in
// batches, at most a display's frame apart, so that the read-outs change as
// often as a screen can show.
inline constexpr ReportWakePolicy DisplayFrameBatches{1, std::chrono::milliseconds(16), true, 64};
// The headless runner's: reports are taken 20 times a second, or at once
// when many wait. Waking the reader for each frame at 40000 kHz would cost
// more than the whole report; the first room holds about two seconds of an
// unpaced run's frames.
inline constexpr ReportWakePolicy HighWaterOrPeriod{16384, std::chrono::milliseconds(50), false,
                                                    size_t(1) << 16};

class ReportQueue : public FrameReportSink {
public:
    explicit ReportQueue(const ReportWakePolicy& policy);
    ~ReportQueue() override;
    ReportQueue(const ReportQueue&) = delete;
    ReportQueue& operator=(const ReportQueue&) = delete;

    // Stream thread: holds a short lock, and calls the kernel only for the
    // report that wakes the reader or sets the time it will be woken (once
    // a batch). Allocates only when more reports pile up than the reader
    // made room for at its last take.
    void FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words) override;
    // Stream thread, after the report of the run's last frame: wakes the
    // reader whatever the policy.
    void StreamDone() override;

    // Any thread.
    const ReportWakePolicy& Policy() const { return policy_; }
    // Any thread: readable while a report waits whose time to wake the
    // reader has come.
    int WakeFd() const { return wakeFd_; }
    // Reader thread only: every waiting report, oldest first, into `taken`
    // (emptied first; its storage goes back to the queue, so once the
    // queue has grown to the reader's pace nobody allocates). Makes room
    // for twice as many as it took.
    void TakeAll(std::vector<QueuedReport>& taken);
    // Any thread: waits up to timeoutMs (negative: forever) for a report
    // that wakes the reader; true if reports wait. For readers without an
    // event loop.
    bool WaitForReport(int timeoutMs);
    // Any thread: reports waiting.
    size_t Pending() const;
    // Reader thread: true after a take that began a batch (the policy's
    // Batches), until a take finds no frame report: reports then wait for
    // the batch's end.
    bool InBatch() const;
    // Any thread: how often the stream thread had to grow the queue (a
    // reader that stalled longer than the room it made covers).
    uint64_t StreamThreadGrowths() const;

private:
    // Wakes the reader now (the timer expires at once).
    void WakeLocked();
    // Sets the timer for the time the waiting reports wake the reader.
    void ArmLocked();
    // Stops a timer that has not expired yet.
    void DisarmLocked();

    const ReportWakePolicy policy_;
    mutable std::mutex lock_;
    std::vector<QueuedReport> waiting_;
    // Room the next take hands to the stream thread.
    size_t room_;
    // What the timer is set for since the last take: not at all, the time
    // the waiting reports wake the reader, or now.
    enum class Timer { Off, Later, Now } timer_ = Timer::Off;
    // In a batch: frame reports wait until batchEnd_ (CLOCK_MONOTONIC).
    bool inBatch_ = false;
    timespec batchEnd_{};
    uint64_t streamThreadGrowths_ = 0;
    int wakeFd_;
};

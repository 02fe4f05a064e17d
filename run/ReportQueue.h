// SPDX-License-Identifier: MIT
// The stream thread's reports on their way to a front end: typed, in
// sending order, never making the stream thread wait. The reader learns of
// them through an eventfd (a QSocketNotifier or a poll watches it); when it
// is woken is the queue's wake policy.
#pragma once

#include "stream/FrameReportSink.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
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

// When frame reports wake the reader. The end of a run always wakes it at once.
struct ReportWakePolicy {
    // Frame reports waiting before they wake the reader.
    size_t HighWater;
    // How often the reader takes reports while they keep coming without
    // waking it.
    std::chrono::milliseconds Period;
    // Reports the queue holds without allocating before the first take.
    size_t InitialCapacity;
};

// The window's: the first report wakes it, and while it takes them in
// batches (DeferWakeUps) they wait for its next batch, at most a display's
// frame apart, so the read-outs change as often as a screen can show.
inline constexpr ReportWakePolicy DisplayFrameBatches{1, std::chrono::milliseconds(16), 64};
// The headless runner's: reports are taken 20 times a second, or at once
// when many wait. Waking the reader for each frame at 40000 kHz would cost
// more than the whole report; the first room holds about two seconds of an
// unpaced run's frames.
inline constexpr ReportWakePolicy HighWaterOrPeriod{16384, std::chrono::milliseconds(50),
                                                    size_t(1) << 16};

class ReportQueue : public FrameReportSink {
public:
    explicit ReportQueue(const ReportWakePolicy& policy);
    ~ReportQueue() override;
    ReportQueue(const ReportQueue&) = delete;
    ReportQueue& operator=(const ReportQueue&) = delete;

    // Stream thread: holds a short lock, and calls the kernel only when the
    // report is the one that wakes the reader. Allocates only when more
    // reports pile up than the reader made room for at its last take.
    void FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words) override;
    // Stream thread, after the report of the run's last frame: wakes the
    // reader whatever the policy.
    void StreamDone() override;

    // Any thread.
    const ReportWakePolicy& Policy() const { return policy_; }
    // Any thread: readable while a report waits that has woken the reader.
    int WakeFd() const { return wakeFd_; }
    // Reader thread only: every waiting report, oldest first, into `taken`
    // (emptied first; its storage goes back to the queue, so once the
    // queue has grown to the reader's pace nobody allocates). Makes room
    // for twice as many as it took.
    void TakeAll(std::vector<QueuedReport>& taken);
    // Reader thread only: while true, frame reports do not wake the reader.
    // Ending it wakes the reader if reports wait.
    void DeferWakeUps(bool defer);
    // Any thread: waits up to timeoutMs (negative: forever) for a report
    // that wakes the reader; true if reports wait. For readers without an
    // event loop.
    bool WaitForReport(int timeoutMs);
    // Any thread: reports waiting.
    size_t Pending() const;
    // Any thread: how often the stream thread had to grow the queue (a
    // reader that stalled longer than the room it made covers).
    uint64_t StreamThreadGrowths() const;

private:
    void PostLocked(const QueuedReport& report, bool wakes);

    const ReportWakePolicy policy_;
    mutable std::mutex lock_;
    std::vector<QueuedReport> waiting_;
    // Room the next take hands to the stream thread.
    size_t room_;
    bool signalled_ = false; // the fd is readable
    bool deferred_ = false;
    uint64_t streamThreadGrowths_ = 0;
    int wakeFd_;
};

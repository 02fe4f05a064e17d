// SPDX-License-Identifier: MIT
// The stream thread's frame reports, handed to ddsstream's main thread,
// which records them: the stream thread never waits for the reader.
#pragma once

#include "stream/FrameOutlet.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct FrameReport {
    uint32_t Interval;
    uint32_t Status;
    uint32_t Words;
};

class FrameReportQueue : public FrameOutlet {
public:
    FrameReportQueue();
    ~FrameReportQueue() override;
    FrameReportQueue(const FrameReportQueue&) = delete;
    FrameReportQueue& operator=(const FrameReportQueue&) = delete;

    // Stream thread: holds a short lock, and calls the kernel only when
    // HighWater reports wait. The reader takes them on its own pace (a
    // timer) rather than being woken for each frame, which at 40000 kHz
    // would cost more than the whole report. The reader hands its emptied
    // buffers back, so once the queue has grown to the reader's pace it no
    // longer allocates.
    void FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words) override;
    // Stream thread, after the report of the run's last frame.
    void StreamDone() override;

    // Any thread: readable once HighWater reports wait or the stream has
    // ended, until the next TakeAll.
    int WakeFd() const { return wakeFd_; }
    static constexpr size_t HighWater = 16384;
    // Reader thread: every waiting report, oldest first, into `taken`
    // (emptied first; its storage goes back to the queue).
    void TakeAll(std::vector<FrameReport>& taken);
    // Any thread: true once StreamDone came. Reports taken after it has
    // turned true are all there will be.
    bool StreamEnded() const { return streamEnded_.load(std::memory_order_acquire); }

private:
    std::mutex lock_;
    std::vector<FrameReport> waiting_;
    bool signalled_ = false; // under lock_: the fd is readable
    std::atomic<bool> streamEnded_{false};
    int wakeFd_;
};

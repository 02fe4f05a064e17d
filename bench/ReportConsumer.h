// SPDX-License-Identifier: MIT
// Takes the frame reports a run posts, one by one, on a thread of its own:
// the window's part without the window.
#pragma once

#include "run/ReportQueue.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace bench {

// Every report wakes the consumer, as the window is woken for a first
// report: the window's policy without its batches.
inline constexpr ReportWakePolicy ConsumerWake{DisplayFrameBatches.HighWater,
                                               DisplayFrameBatches.Period, false,
                                               DisplayFrameBatches.InitialCapacity};

class ReportConsumer {
public:
    explicit ReportConsumer(ReportQueue& queue);
    // Handles what is still queued, then ends the thread; once only.
    void Finish();
    ~ReportConsumer();
    ReportConsumer(const ReportConsumer&) = delete;
    ReportConsumer& operator=(const ReportConsumer&) = delete;

    uint64_t Frames() const { return frames_.load(std::memory_order_relaxed); }
    // Frames the board answered with the given status.
    uint64_t FramesWithStatus() const { return withStatus_.load(std::memory_order_relaxed); }
    // Counts reports whose status is `status` from now on.
    void CountStatus(uint32_t status) { status_ = status; }

private:
    void Consume(const QueuedReport& report);
    void Run();

    ReportQueue& queue_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> frames_{0};
    std::atomic<uint64_t> withStatus_{0};
    std::atomic<uint32_t> status_{0xFFFFFFFF};
    std::thread thread_;
};

} // namespace bench

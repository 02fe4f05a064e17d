// SPDX-License-Identifier: MIT
#include "bench/ReportConsumer.h"

#include <variant>

namespace bench {

ReportConsumer::ReportConsumer(ReportQueue& queue) : queue_(queue), thread_([this] { Run(); })
{
}

void ReportConsumer::Finish()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

ReportConsumer::~ReportConsumer()
{
    Finish();
}

void ReportConsumer::Consume(const QueuedReport& report)
{
    const auto* frame = std::get_if<FrameReport>(&report);
    if (frame == nullptr)
        return;
    frames_.fetch_add(1, std::memory_order_relaxed);
    if (frame->Status == status_.load(std::memory_order_relaxed))
        withStatus_.fetch_add(1, std::memory_order_relaxed);
}

void ReportConsumer::Run()
{
    std::vector<QueuedReport> taken;
    for (;;) {
        // Read the flag first: whatever was posted before it was set is then
        // still taken by the pass below.
        const bool last = stop_;
        if (last || queue_.WaitForReport(10)) {
            queue_.TakeAll(taken);
            for (const QueuedReport& report : taken)
                Consume(report);
        }
        if (last)
            return;
    }
}

} // namespace bench

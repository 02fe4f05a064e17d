// SPDX-License-Identifier: MIT
#include "bench/ReportConsumer.h"

#include "stream/FrameConstants.h"

namespace bench {

ReportConsumer::ReportConsumer(platform::MessageQueue& queue)
    : queue_(queue), thread_([this] { Run(); })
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

void ReportConsumer::Consume(const platform::PostedMessage& message)
{
    if (message.Msg != WM_FRAMEDONE)
        return;
    frames_.fetch_add(1, std::memory_order_relaxed);
    if (message.LParam == status_.load(std::memory_order_relaxed))
        withStatus_.fetch_add(1, std::memory_order_relaxed);
}

void ReportConsumer::Run()
{
    for (;;) {
        // Read the flag first: whatever was posted before it was set is then
        // still taken by the pass below.
        const bool last = stop_;
        if (last || queue_.WaitForMessage(10))
            for (const platform::PostedMessage& message : queue_.TakeAll())
                Consume(message);
        if (last)
            return;
    }
}

} // namespace bench

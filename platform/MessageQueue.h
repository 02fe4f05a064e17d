// Messages posted to the main window from worker threads, delivered in
// posting order. The poster never waits for the reader; the reader learns of
// waiting messages through an eventfd that an event loop can watch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

struct PostedMessage {
    uint32_t Msg, WParam, LParam;
};

class MessageQueue {
public:
    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Any thread; holds a short lock and makes a system call only when the
    // queue was empty.
    void Post(uint32_t Msg, uint32_t WParam, uint32_t LParam);
    // Readable exactly while messages wait.
    int WakeFd() const;
    // Reader thread only: every waiting message, oldest first.
    std::vector<PostedMessage> TakeAll();
    // Waits up to timeoutMs (negative: forever) for a message to arrive;
    // true if one waits. For code that has no event loop.
    bool WaitForMessage(int timeoutMs);
    size_t Pending() const;

private:
    mutable std::mutex lock_;
    std::vector<PostedMessage> waiting_;
    int wakeFd_;
};

} // namespace platform

// SPDX-License-Identifier: MIT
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
    // A third value for messages that carry one (a frame report's words).
    uint32_t Extra = 0;
};

class MessageQueue {
public:
    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Any thread; holds a short lock and makes a system call only when the
    // reader has not been woken yet. Allocates only when more messages
    // pile up than the reader made room for at its last take.
    void Post(uint32_t Msg, uint32_t WParam, uint32_t LParam);
    // Any thread: as Post, but while the reader defers wake-ups the message
    // only waits, to be taken with the next batch.
    void PostDeferrable(uint32_t Msg, uint32_t WParam, uint32_t LParam, uint32_t Extra = 0);
    // Readable while a message waits that has woken the reader.
    int WakeFd() const;
    // Reader thread only: every waiting message, oldest first. Makes room
    // for twice as many as it took, so posters rarely have to allocate.
    std::vector<PostedMessage> TakeAll();
    // Reader thread only: while true, PostDeferrable does not wake the reader.
    // Ending it wakes the reader if messages wait.
    void DeferWakeUps(bool defer);
    // How often a poster had to grow the queue (a reader that stalled
    // longer than the room it made covers).
    uint64_t PosterGrowths() const;
    // Waits up to timeoutMs (negative: forever) for a message to arrive;
    // true if one waits. For code that has no event loop.
    bool WaitForMessage(int timeoutMs);
    size_t Pending() const;

private:
    void PostLocked(const PostedMessage& message, bool deferrable);

    mutable std::mutex lock_;
    std::vector<PostedMessage> waiting_;
    // Room the next take hands to the posters.
    size_t room_;
    bool signalled_ = false;
    bool deferred_ = false;
    uint64_t posterGrowths_ = 0;
    int wakeFd_;
};

} // namespace platform

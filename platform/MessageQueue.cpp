// SPDX-License-Identifier: MIT
#include "platform/MessageQueue.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {

// Room handed to the queue after each take: twice the last batch, at least
// this much, so that posting rarely has to allocate while the lock is held.
constexpr size_t SpareCapacity = 64;
// And at most this much (12 MB of messages): a reader that took a huge
// batch once does not keep that much memory for ever.
constexpr size_t MaximumRoom = size_t(1) << 20;

void Signal(int fd)
{
    const uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0)
        if (errno != EINTR)
            ThrowSystemError("write to the message queue's eventfd");
}

void Unsignal(int fd)
{
    uint64_t count;
    while (read(fd, &count, sizeof count) < 0)
        if (errno != EINTR)
            ThrowSystemError("read from the message queue's eventfd");
}

int NewEventFd()
{
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        ThrowSystemError("eventfd for the message queue");
    return fd;
}

} // namespace

MessageQueue::MessageQueue() : room_(SpareCapacity), wakeFd_(NewEventFd())
{
    waiting_.reserve(room_);
}

MessageQueue::~MessageQueue()
{
    close(wakeFd_);
}

void MessageQueue::PostLocked(const PostedMessage& message, bool deferrable)
{
    // The fd changes state under the lock, so it is readable exactly while
    // a message waits that has asked for the reader.
    if (!signalled_ && !(deferrable && deferred_)) {
        Signal(wakeFd_);
        signalled_ = true;
    }
    if (waiting_.size() == waiting_.capacity())
        ++posterGrowths_;
    waiting_.push_back(message);
}

void MessageQueue::Post(uint32_t Msg, uint32_t WParam, uint32_t LParam)
{
    std::lock_guard guard(lock_);
    PostLocked({Msg, WParam, LParam}, false);
}

void MessageQueue::PostDeferrable(uint32_t Msg, uint32_t WParam, uint32_t LParam, uint32_t Extra)
{
    std::lock_guard guard(lock_);
    PostLocked({Msg, WParam, LParam, Extra}, true);
}

int MessageQueue::WakeFd() const
{
    return wakeFd_;
}

std::vector<PostedMessage> MessageQueue::TakeAll()
{
    // The room is allocated here, on the reader's thread, outside the lock.
    std::vector<PostedMessage> taken;
    taken.reserve(room_);
    {
        std::lock_guard guard(lock_);
        if (waiting_.empty())
            return {};
        taken.swap(waiting_);
        if (signalled_) {
            Unsignal(wakeFd_);
            signalled_ = false;
        }
    }
    // A batch larger than the room given means the posters had to grow the
    // queue: give them more room now, before the next batch needs it.
    const size_t given = room_;
    room_ = std::clamp(2 * taken.size(), SpareCapacity, MaximumRoom);
    if (room_ > given) {
        std::vector<PostedMessage> larger;
        larger.reserve(room_);
        std::lock_guard guard(lock_);
        if (waiting_.capacity() < room_) {
            larger.insert(larger.end(), waiting_.begin(), waiting_.end());
            waiting_.swap(larger);
        }
    }
    return taken;
}

void MessageQueue::DeferWakeUps(bool defer)
{
    std::lock_guard guard(lock_);
    deferred_ = defer;
    if (!defer && !waiting_.empty() && !signalled_) {
        Signal(wakeFd_);
        signalled_ = true;
    }
}

uint64_t MessageQueue::PosterGrowths() const
{
    std::lock_guard guard(lock_);
    return posterGrowths_;
}

bool MessageQueue::WaitForMessage(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    pollfd watch{wakeFd_, POLLIN, 0};
    for (;;) {
        int left = -1;
        if (timeoutMs >= 0) {
            const auto remaining =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            left = int(std::max<int64_t>(remaining.count(), 0));
        }
        const int ready = poll(&watch, 1, left);
        if (ready > 0)
            return true;
        if (ready == 0)
            return Pending() > 0;
        if (errno != EINTR)
            ThrowSystemError("poll on the message queue's eventfd");
    }
}

size_t MessageQueue::Pending() const
{
    std::lock_guard guard(lock_);
    return waiting_.size();
}

} // namespace platform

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

// Capacity handed to the queue after each take, so that posting rarely has
// to allocate while the lock is held.
constexpr size_t SpareCapacity = 64;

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

MessageQueue::MessageQueue() : wakeFd_(NewEventFd())
{
    waiting_.reserve(SpareCapacity);
}

MessageQueue::~MessageQueue()
{
    close(wakeFd_);
}

void MessageQueue::Post(uint32_t Msg, uint32_t WParam, uint32_t LParam)
{
    std::lock_guard guard(lock_);
    // The fd changes state under the lock, so it is readable exactly while
    // the queue holds something.
    if (waiting_.empty())
        Signal(wakeFd_);
    waiting_.push_back({Msg, WParam, LParam});
}

int MessageQueue::WakeFd() const
{
    return wakeFd_;
}

std::vector<PostedMessage> MessageQueue::TakeAll()
{
    std::vector<PostedMessage> taken;
    taken.reserve(SpareCapacity);
    {
        std::lock_guard guard(lock_);
        if (waiting_.empty())
            return {};
        taken.swap(waiting_);
        Unsignal(wakeFd_);
    }
    return taken;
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

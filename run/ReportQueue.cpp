// SPDX-License-Identifier: MIT
#include "run/ReportQueue.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// A reader that took a huge batch once does not keep room for that many
// for ever (16 MB of reports).
constexpr size_t MaximumRoom = size_t(1) << 20;

void Signal(int fd)
{
    const uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0)
        if (errno != EINTR)
            platform::ThrowSystemError("write to the report queue's eventfd");
}

void Unsignal(int fd)
{
    uint64_t count;
    while (read(fd, &count, sizeof count) < 0)
        if (errno != EINTR)
            platform::ThrowSystemError("read from the report queue's eventfd");
}

int NewEventFd()
{
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        platform::ThrowSystemError("eventfd for the report queue");
    return fd;
}

} // namespace

ReportQueue::ReportQueue(const ReportWakePolicy& policy)
    : policy_(policy), room_(std::max<size_t>(policy.InitialCapacity, 1)), wakeFd_(NewEventFd())
{
    waiting_.reserve(room_);
}

ReportQueue::~ReportQueue()
{
    close(wakeFd_);
}

void ReportQueue::PostLocked(const QueuedReport& report, bool wakes)
{
    if (waiting_.size() == waiting_.capacity())
        ++streamThreadGrowths_;
    waiting_.push_back(report);
    // The fd changes state under the lock, so it is readable exactly while
    // a report waits that has asked for the reader.
    if (wakes && !signalled_) {
        Signal(wakeFd_);
        signalled_ = true;
    }
}

void ReportQueue::FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words)
{
    std::lock_guard guard(lock_);
    PostLocked(FrameReport{Interval, Status, Words},
               !deferred_ && waiting_.size() + 1 >= policy_.HighWater);
}

void ReportQueue::StreamDone()
{
    std::lock_guard guard(lock_);
    PostLocked(StreamEnd{}, true);
}

void ReportQueue::TakeAll(std::vector<QueuedReport>& taken)
{
    // Room is made here, on the reader's thread, outside the lock.
    taken.clear();
    if (taken.capacity() < room_)
        taken.reserve(room_);
    {
        std::lock_guard guard(lock_);
        taken.swap(waiting_);
        if (signalled_) {
            Unsignal(wakeFd_);
            signalled_ = false;
        }
    }
    // A batch larger than the room given means the stream thread had to
    // grow the queue: give it more room now, before the next batch needs it.
    const size_t given = room_;
    room_ = std::clamp(2 * taken.size(), std::max<size_t>(policy_.InitialCapacity, 1),
                       std::max(MaximumRoom, policy_.InitialCapacity));
    if (room_ > given) {
        std::vector<QueuedReport> larger;
        larger.reserve(room_);
        std::lock_guard guard(lock_);
        if (waiting_.capacity() < room_) {
            larger.insert(larger.end(), waiting_.begin(), waiting_.end());
            waiting_.swap(larger);
        }
    }
}

void ReportQueue::DeferWakeUps(bool defer)
{
    std::lock_guard guard(lock_);
    deferred_ = defer;
    if (!defer && !signalled_ && !waiting_.empty() && waiting_.size() >= policy_.HighWater) {
        Signal(wakeFd_);
        signalled_ = true;
    }
}

bool ReportQueue::WaitForReport(int timeoutMs)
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
            platform::ThrowSystemError("poll on the report queue's eventfd");
    }
}

size_t ReportQueue::Pending() const
{
    std::lock_guard guard(lock_);
    return waiting_.size();
}

uint64_t ReportQueue::StreamThreadGrowths() const
{
    std::lock_guard guard(lock_);
    return streamThreadGrowths_;
}

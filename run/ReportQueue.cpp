// SPDX-License-Identifier: MIT
#include "run/ReportQueue.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// A reader that took a huge batch once does not keep room for that many
// for ever (16 MB of reports).
constexpr size_t MaximumRoom = size_t(1) << 20;

int NewTimerFd()
{
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0)
        platform::ThrowSystemError("timerfd for the report queue");
    return fd;
}

void SetTimer(int fd, int flags, const timespec& when)
{
    const itimerspec setting{{0, 0}, when};
    if (timerfd_settime(fd, flags, &setting, nullptr) != 0)
        platform::ThrowSystemError("timerfd_settime of the report queue");
}

// Reads an expired timer, which leaves it unreadable and disarmed (it
// never repeats): true. False for one that has not expired (EAGAIN).
bool ReadTimer(int fd)
{
    uint64_t expirations;
    while (read(fd, &expirations, sizeof expirations) < 0)
        if (errno != EINTR && errno != EAGAIN)
            platform::ThrowSystemError("read from the report queue's timerfd");
        else if (errno == EAGAIN)
            return false;
    return true;
}

timespec Timespec(std::chrono::nanoseconds time)
{
    return {time_t(time.count() / 1'000'000'000), long(time.count() % 1'000'000'000)};
}

// The time `period` from now, on the timer's clock.
timespec After(std::chrono::milliseconds period)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Timespec(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)
                    + period);
}

} // namespace

ReportQueue::ReportQueue(const ReportWakePolicy& policy)
    : policy_(policy), room_(std::max<size_t>(policy.InitialCapacity, 1)), wakeFd_(NewTimerFd())
{
    waiting_.reserve(room_);
}

ReportQueue::~ReportQueue()
{
    close(wakeFd_);
}

void ReportQueue::WakeLocked()
{
    if (timer_ == Timer::Now)
        return;
    // One nanosecond from now: expired by the time anyone looks.
    SetTimer(wakeFd_, 0, timespec{0, 1});
    timer_ = Timer::Now;
}

void ReportQueue::ArmLocked()
{
    if (timer_ != Timer::Off)
        return;
    // A batch's end may have passed already: the timer then expires at once.
    if (inBatch_)
        SetTimer(wakeFd_, TFD_TIMER_ABSTIME, batchEnd_);
    else
        SetTimer(wakeFd_, 0, Timespec(policy_.Period));
    timer_ = Timer::Later;
}

void ReportQueue::DisarmLocked()
{
    SetTimer(wakeFd_, 0, timespec{0, 0});
}

void ReportQueue::FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words)
{
    std::lock_guard guard(lock_);
    if (waiting_.size() == waiting_.capacity())
        ++streamThreadGrowths_;
    waiting_.push_back(FrameReport{Interval, Status, Words});
    // The fd changes under the lock, so it is readable only while a report
    // waits whose time to wake the reader has come.
    if (!inBatch_ && waiting_.size() >= policy_.HighWater)
        WakeLocked();
    else
        ArmLocked();
}

void ReportQueue::StreamDone()
{
    std::lock_guard guard(lock_);
    if (waiting_.size() == waiting_.capacity())
        ++streamThreadGrowths_;
    waiting_.push_back(StreamEnd{});
    WakeLocked();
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
        if (timer_ != Timer::Off) {
            // Expired: read, which leaves it unreadable. Set but not expired
            // yet (a wake by HighWater or by the end came first): stopped.
            if (!ReadTimer(wakeFd_))
                DisarmLocked();
            timer_ = Timer::Off;
        }
        // A batch begins with every take that found frame reports.
        inBatch_ = policy_.Batches
                   && std::any_of(taken.begin(), taken.end(), [](const QueuedReport& report) {
                          return std::holds_alternative<FrameReport>(report);
                      });
        if (inBatch_)
            batchEnd_ = After(policy_.Period);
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
            platform::ThrowSystemError("poll on the report queue's timerfd");
    }
}

size_t ReportQueue::Pending() const
{
    std::lock_guard guard(lock_);
    return waiting_.size();
}

bool ReportQueue::InBatch() const
{
    std::lock_guard guard(lock_);
    return inBatch_;
}

uint64_t ReportQueue::StreamThreadGrowths() const
{
    std::lock_guard guard(lock_);
    return streamThreadGrowths_;
}

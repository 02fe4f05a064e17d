// SPDX-License-Identifier: MIT
#include "tools/ddsstream/FrameReportQueue.h"

#include <cerrno>
#include <system_error>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Reports a queue holds without allocating from the start: two seconds of
// an unpaced run's frames come to about 300,000.
constexpr size_t FirstCapacity = 1 << 16;

void Signal(int fd)
{
    const uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Unsignal(int fd)
{
    uint64_t count;
    while (read(fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

} // namespace

FrameReportQueue::FrameReportQueue() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (wakeFd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd for the frame reports");
    waiting_.reserve(FirstCapacity);
}

FrameReportQueue::~FrameReportQueue()
{
    close(wakeFd_);
}

void FrameReportQueue::FrameDone(uint32_t Interval, uint32_t Status, uint32_t Words)
{
    std::lock_guard guard(lock_);
    waiting_.push_back({Interval, Status, Words});
    // The fd changes state under the lock.
    if (waiting_.size() >= HighWater && !signalled_) {
        Signal(wakeFd_);
        signalled_ = true;
    }
}

void FrameReportQueue::StreamDone()
{
    std::lock_guard guard(lock_);
    streamEnded_.store(true, std::memory_order_release);
    if (!signalled_) {
        Signal(wakeFd_);
        signalled_ = true;
    }
}

void FrameReportQueue::TakeAll(std::vector<FrameReport>& taken)
{
    taken.clear();
    std::lock_guard guard(lock_);
    taken.swap(waiting_);
    // Once the stream has ended the fd stays readable: there is nothing
    // more to wait for.
    if (signalled_ && !streamEnded_.load(std::memory_order_relaxed)) {
        Unsignal(wakeFd_);
        signalled_ = false;
    }
}

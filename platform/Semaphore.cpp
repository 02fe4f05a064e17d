// SPDX-License-Identifier: MIT
#include "platform/Semaphore.h"

namespace platform {

Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount)
    : count_(initialCount), maximum_(maximumCount)
{
}

void Semaphore::Wait()
{
    while (!TryWait()) {
        // Announce the sleeper before the last look at the count; Release
        // raises the count before it looks for sleepers. Both in sequential
        // order, so either this look sees the new count or Release sees the
        // sleeper, and a release is never missed.
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        if (count_.load(std::memory_order_seq_cst) == 0)
            count_.wait(0, std::memory_order_seq_cst);
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool Semaphore::TryWait()
{
    int32_t count = count_.load(std::memory_order_relaxed);
    while (count > 0)
        if (count_.compare_exchange_weak(count, count - 1, std::memory_order_seq_cst,
                                         std::memory_order_relaxed)) {
            // The count is raised before a waiter for zero is announced or
            // it is looked at after the announcement, both in sequential
            // order: either the waiter sees zero or this sees the waiter.
            if (count == 1 && zeroWaiters_.load(std::memory_order_seq_cst) > 0)
                count_.notify_all();
            return true;
        }
    return false;
}

bool Semaphore::Release()
{
    int32_t count = count_.load(std::memory_order_relaxed);
    do {
        if (count >= maximum_)
            return false;
    } while (!count_.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst,
                                           std::memory_order_relaxed));
    // A waiter sleeps only on a count of zero and looks again when woken,
    // so a release below the threshold may leave it asleep: it wakes for the
    // release that reaches the threshold, or for a lowered threshold.
    if (sleepers_.load(std::memory_order_seq_cst) > 0
        && count + 1 >= wakeAt_.load(std::memory_order_seq_cst))
        count_.notify_one();
    return true;
}

void Semaphore::SetWakeThreshold(int32_t threshold)
{
    const int32_t before = wakeAt_.exchange(threshold, std::memory_order_seq_cst);
    if (threshold < before && sleepers_.load(std::memory_order_seq_cst) > 0)
        count_.notify_all();
}

void Semaphore::WaitForZero()
{
    for (;;) {
        zeroWaiters_.fetch_add(1, std::memory_order_seq_cst);
        const int32_t count = count_.load(std::memory_order_seq_cst);
        // Sleeps while the count stays where it was; a release that raises
        // it wakes nobody, but the take that brings it to zero does.
        if (count != 0)
            count_.wait(count, std::memory_order_seq_cst);
        zeroWaiters_.fetch_sub(1, std::memory_order_relaxed);
        if (count == 0)
            return;
    }
}

int32_t Semaphore::Count() const
{
    return count_.load(std::memory_order_relaxed);
}

} // namespace platform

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
        // The sleeper is announced and the count looked at under the sleep
        // lock; a release that sees the sleeper takes the same lock before it
        // notifies, so the notify finds the waiter asleep and is never lost.
        std::unique_lock hold(sleepLock_);
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        if (count_.load(std::memory_order_seq_cst) == 0)
            woken_.wait(hold);
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool Semaphore::TryWait()
{
    int32_t count = count_.load(std::memory_order_relaxed);
    while (count > 0)
        if (count_.compare_exchange_weak(count, count - 1, std::memory_order_seq_cst,
                                         std::memory_order_relaxed)) {
            // The count is lowered before a waiter for zero is announced or
            // it is looked at after the announcement, both in sequential
            // order: either the waiter sees zero or this sees the waiter.
            if (count == 1 && zeroWaiters_.load(std::memory_order_seq_cst) > 0)
                Notify(emptied_, true);
            return true;
        }
    return false;
}

bool Semaphore::Release(int32_t units)
{
    int32_t count = count_.load(std::memory_order_relaxed);
    do {
        if (count > maximum_ - units)
            return false;
    } while (!count_.compare_exchange_weak(count, count + units, std::memory_order_seq_cst,
                                           std::memory_order_relaxed));
    // A release below the threshold leaves a sleeper asleep: it wakes for
    // the release that reaches the threshold, or for a lowered threshold.
    if (sleepers_.load(std::memory_order_seq_cst) > 0
        && count + units >= wakeAt_.load(std::memory_order_seq_cst))
        Notify(woken_, false);
    return true;
}

void Semaphore::SetWakeThreshold(int32_t threshold)
{
    const int32_t before = wakeAt_.exchange(threshold, std::memory_order_seq_cst);
    if (threshold < before && sleepers_.load(std::memory_order_seq_cst) > 0)
        Notify(woken_, true);
}

void Semaphore::WaitForZero()
{
    std::unique_lock hold(sleepLock_);
    zeroWaiters_.fetch_add(1, std::memory_order_seq_cst);
    while (count_.load(std::memory_order_seq_cst) != 0)
        emptied_.wait(hold);
    zeroWaiters_.fetch_sub(1, std::memory_order_relaxed);
}

void Semaphore::Notify(std::condition_variable& sleepers, bool all)
{
    // A sleeper holds the lock from its announcement until it sleeps, so
    // taking it here waits out that gap and the notify finds it asleep.
    {
        const std::lock_guard wait(sleepLock_);
    }
    if (all)
        sleepers.notify_all();
    else
        sleepers.notify_one();
}

int32_t Semaphore::Count() const
{
    return count_.load(std::memory_order_relaxed);
}

} // namespace platform

// SPDX-License-Identifier: MIT
// Counting semaphore with a maximum count, shared by the worker threads of a
// run and by the main thread's busy loops (priming and draining).
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// The count lives in one atomic word, and a thread that has to sleep waits
// on that word itself (std::atomic wait and notify). Taking and giving back
// cost no system call unless a thread actually sleeps: a notify only comes
// when the sleeper counts say someone waits, and a pipeline passes a frame
// through two of these per frame.
class Semaphore {
public:
    Semaphore(int32_t initialCount, int32_t maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Blocks until the count is above zero, then takes one. A waiter that
    // has to sleep is woken once the count reaches the wake threshold.
    void Wait();
    // The count at which a sleeping Wait is woken: 1 unless set higher. A
    // waiter far ahead of the other side then wakes once for a batch of
    // units instead of once per unit. Lowering it wakes sleepers to look
    // again. Any thread.
    void SetWakeThreshold(int32_t threshold);
    // Takes one if the count is above zero; never blocks.
    bool TryWait();
    // Adds one; refused (false, count unchanged) when it would pass the maximum.
    bool Release();
    int32_t Count() const;
    // Blocks until the count is zero: every unit has been taken. Cheap for
    // the takers: only the take that reaches zero looks for such a waiter.
    void WaitForZero();

private:
    std::atomic<int32_t> count_;
    const int32_t maximum_;
    // Threads inside Wait that may sleep; Release wakes only when there are any.
    std::atomic<int32_t> sleepers_{0};
    std::atomic<int32_t> wakeAt_{1};
    // Threads inside WaitForZero; the take that reaches zero wakes them all.
    std::atomic<int32_t> zeroWaiters_{0};
};

} // namespace platform

// SPDX-License-Identifier: MIT
// Counting semaphore with a maximum count, shared by the worker threads of a
// run and by the main thread's busy loops (priming and draining).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

// The count lives in one atomic word: taking and giving back cost no system
// call and no lock unless a thread actually sleeps, since a release only
// goes near the sleep lock when the sleeper counts say someone waits, and a
// pipeline passes a frame through two of these per frame. A thread that has
// to sleep sleeps on a condition variable at once. Not on the atomic's own
// wait: libstdc++ spins there first, ending in sched_yield calls, and on a
// busy machine each yield hands the core to other processes for a time
// slice, which halved the pipeline's frame rate.
class Semaphore {
public:
    Semaphore(int32_t initialCount, int32_t maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Any thread: blocks until the count is above zero, then takes one. A
    // waiter that has to sleep is woken once the count reaches the wake
    // threshold.
    void Wait();
    // Any thread: sets the count at which a sleeping Wait is woken (1 unless
    // set higher). A waiter far ahead of the other side then wakes once for
    // a batch of units instead of once per unit. Lowering it wakes sleepers
    // to look again.
    void SetWakeThreshold(int32_t threshold);
    // Any thread: takes one if the count is above zero; never blocks.
    bool TryWait();
    // Any thread: adds `units` (one unless given), waking a sleeper at most
    // once for them; refused (false, count unchanged) when that would pass
    // the maximum.
    bool Release(int32_t units = 1);
    // Any thread: the count now.
    int32_t Count() const;
    // Any thread: blocks until the count is zero: every unit has been taken.
    // Cheap for the takers: only the take that reaches zero looks for such a
    // waiter.
    void WaitForZero();

private:
    // Wakes one or all of the threads asleep on `sleepers`.
    void Notify(std::condition_variable& sleepers, bool all);

    std::atomic<int32_t> count_;
    const int32_t maximum_;
    // Threads inside Wait that may sleep; Release wakes only when there are any.
    std::atomic<int32_t> sleepers_{0};
    std::atomic<int32_t> wakeAt_{1};
    // Threads inside WaitForZero; the take that reaches zero wakes them all.
    std::atomic<int32_t> zeroWaiters_{0};
    // Held by a sleeper from its announcement to its sleep, and taken
    // briefly by a waker before it notifies, so that no wake-up is lost.
    std::mutex sleepLock_;
    std::condition_variable woken_;
    std::condition_variable emptied_;
};

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/Priority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Checks how platform::RaiseCurrentThreadPriority and platform::RaiseProcessPriority change nice
// values, where a lower number means a higher priority. Linux keeps a nice value per thread, so
// the helpers hand thread ids to getpriority and setpriority. Both tests first probe with
// MayLowerTo whether the system permits the change, then raise, read the values back, and skip the
// exact comparisons if it was refused.
int NiceOf(pid_t tid)
{
    // -1 is both a valid nice value and the error return of getpriority; only errno, cleared
    // beforehand, tells them apart.
    errno = 0;
    return getpriority(PRIO_PROCESS, id_t(tid));
}

// Whether this thread may lower its nice value to `nice`; leaves it unchanged.
bool MayLowerTo(int nice)
{
    const pid_t self = gettid();
    const int before = NiceOf(self);
    if (setpriority(PRIO_PROCESS, id_t(self), nice) != 0)
        return false;
    // Undoes the probe, so that the change measured afterwards comes from the platform call alone.
    setpriority(PRIO_PROCESS, id_t(self), before);
    return true;
}

// Runs in a fresh thread, so the test process keeps its own priority.
TEST(Priority, CurrentThreadGoesTwoStepsAboveWhereItStood)
{
    bool permitted = false;
    int before = 0, after = 0, sibling = 0;
    std::thread([&] {
        before = NiceOf(gettid());
        permitted = MayLowerTo(before - 2);
        platform::RaiseCurrentThreadPriority();
        after = NiceOf(gettid());
    }).join();
    // The new thread inherited its nice value from this one, so equality with `before` shows that
    // the raise stayed within one thread.
    sibling = NiceOf(gettid());
    if (!permitted)
        GTEST_SKIP() << "the system refuses a higher thread priority";
    EXPECT_EQ(after, before - 2);
    EXPECT_EQ(sibling, before);
}

TEST(Priority, ProcessReachesEveryThreadAndNeverLowersIt)
{
    std::mutex lock;
    std::condition_variable changed;
    bool raised = false;
    pid_t helperId = 0;
    int helperNice = 0;
    std::thread helper([&] {
        std::unique_lock guard(lock);
        helperId = gettid();
        changed.notify_all();
        // Keeps the helper alive, with the mutex released, while the process is raised and its
        // nice value is read from outside.
        changed.wait(guard, [&] { return raised; });
        helperNice = NiceOf(gettid());
    });
    {
        std::unique_lock guard(lock);
        // The predicate also covers a helper that stored its id and notified before this wait
        // began.
        changed.wait(guard, [&] { return helperId != 0; });
    }
    const int before = NiceOf(gettid());
    const bool permitted = MayLowerTo(-10);
    platform::RaiseProcessPriority();
    const int after = NiceOf(gettid());
    const int helperAfter = NiceOf(helperId);
    {
        std::lock_guard guard(lock);
        raised = true;
    }
    changed.notify_all();
    helper.join();

    EXPECT_LE(after, before);
    if (!permitted)
        GTEST_SKIP() << "the system refuses a higher process priority";
    // From 0 the result is -10; a process already at -15 must stay at -15.
    EXPECT_EQ(after, std::min(before, -10));
    EXPECT_EQ(helperAfter, after);
    EXPECT_EQ(helperNice, after);
}

} // namespace

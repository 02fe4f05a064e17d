// SPDX-License-Identifier: MIT
#include "platform/Semaphore.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Counts its runs; with `untilTerminated` it keeps running until asked to stop.
class CountingThread : public platform::TThread {
public:
    CountingThread(std::atomic<int>& runs, std::atomic<bool>& returned, bool untilTerminated)
        : runs_(runs), returned_(returned), untilTerminated_(untilTerminated)
    {
    }
    // Stops the body while this class's members still exist; by the time the base destructor runs,
    // Execute would be using destroyed ones.
    ~CountingThread() override { TerminateAndWait(); }

protected:
    void Execute(std::stop_token stop) override
    {
        ++runs_;
        while (untilTerminated_ && !stop.stop_requested())
            std::this_thread::sleep_for(1ms);
        // Set last, so a true value means the body ran to its end.
        returned_ = true;
    }

private:
    std::atomic<int>& runs_;
    std::atomic<bool>& returned_;
    const bool untilTerminated_;
};

class ThreadTest : public testing::Test {
protected:
    // These belong to the fixture and outlive each CountingThread, so a test can still read them
    // after destroying the thread.
    std::atomic<int> runs{0};
    std::atomic<bool> returned{false};
};

TEST_F(ThreadTest, IsCreatedSuspended)
{
    CountingThread thread(runs, returned, false);
    // Gives a body that was wrongly started at construction time to show up in `runs`.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(thread.Finished());
    thread.Resume();
    thread.WaitFor();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(thread.Finished());
}

TEST_F(ThreadTest, SecondResumeDoesNotRunTheBodyAgain)
{
    CountingThread thread(runs, returned, false);
    thread.Resume();
    thread.Resume();
    thread.WaitFor();
    // The earlier repeat may meet a running body; this one comes after it has ended, and neither
    // may add a run.
    thread.Resume();
    thread.WaitFor();
    EXPECT_EQ(runs, 1);
}

TEST_F(ThreadTest, WaitForWithoutResumeReturnsAtOnce)
{
    CountingThread thread(runs, returned, true);
    thread.WaitFor();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(thread.Finished());
}

TEST_F(ThreadTest, TerminateOnlySetsTheFlag)
{
    CountingThread thread(runs, returned, true);
    thread.Resume();
    // The stop may arrive before the body has begun. Execute still runs then, finds the stop
    // requested at its first loop check, and sets `returned`.
    thread.Terminate();
    EXPECT_TRUE(thread.Terminated());
    thread.WaitFor();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(thread.Finished());
}

TEST_F(ThreadTest, DestroyingARunningThreadStopsAndWaitsForIt)
{
    {
        CountingThread thread(runs, returned, true);
        thread.Resume();
        // `runs` is raised at the start of Execute, so past this loop the destructor meets a body
        // that is really running.
        while (runs == 0)
            std::this_thread::yield();
        EXPECT_FALSE(thread.Terminated());
    }
    EXPECT_TRUE(returned);
}

TEST_F(ThreadTest, DestroyingAnUnstartedThreadNeverRunsIt)
{
    {
        CountingThread thread(runs, returned, true);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(returned);
}

TEST_F(ThreadTest, WaitForAfterTheBodyEndedReturns)
{
    CountingThread thread(runs, returned, false);
    thread.Resume();
    thread.WaitFor();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    EXPECT_FALSE(thread.Terminated());
}

TEST_F(ThreadTest, TimedWaitEndsAtItsTimeOutWhileTheBodyRuns)
{
    CountingThread thread(runs, returned, true);
    thread.Resume();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.WaitFor(30ms));
    // Proves that the false result came from waiting out the full 30 ms, not from an early return.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_FALSE(returned);
    EXPECT_FALSE(thread.Finished());
}

TEST_F(ThreadTest, TimedWaitReturnsOnceTheBodyHasReturned)
{
    CountingThread thread(runs, returned, true);
    thread.Resume();
    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        thread.Terminate();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread.WaitFor(10s));
    // The stop comes after about 20 ms; staying under 5 s shows that the body's return ended the
    // wait, not the 10 s limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // Joined before `thread` goes out of scope, since the stopper holds a reference to it.
    stopper.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(thread.Finished());
    // Once the body has ended, even a zero time-out reports success.
    EXPECT_TRUE(thread.WaitFor(0ms));
}

TEST_F(ThreadTest, TimedWaitWithoutResumeTimesOut)
{
    CountingThread thread(runs, returned, false);
    // Unlike the untimed WaitFor, which returns at once for a thread never resumed, the timed form
    // reports that the body has not finished.
    EXPECT_FALSE(thread.WaitFor(5ms));
    EXPECT_EQ(runs, 0);
}

// Sleeps on a semaphore that only its stop wake-up releases, and notes
// whether the body saw the stop once it woke.
class SleepingThread : public platform::TThread {
public:
    ~SleepingThread() override
    {
        // Lets a body that no stop request woke end, so a failed test ends too.
        asleep_.Release();
        TerminateAndWait();
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> sawStop{false};
    std::atomic<int> wakeUps{0};

protected:
    void Execute(std::stop_token stop) override
    {
        entered = true;
        asleep_.Wait();
        sawStop = stop.stop_requested();
    }
    // Counts the calls as well as releasing the semaphore, so the test can tell one wake-up from
    // several.
    void WakeForStop() override
    {
        ++wakeUps;
        asleep_.Release();
    }

private:
    // Starts at 0 so that Wait sleeps; the maximum of 2 leaves room for both the stop's release
    // and the destructor's.
    platform::Semaphore asleep_{0, 2};
};

enum class StopMoment { BeforeResume, WhileAsleep };

class StopWakeUp : public testing::TestWithParam<StopMoment> {};

// A stop request alone wakes a body asleep on a semaphore, once, whether it
// came before the body started or while it sleeps.
TEST_P(StopWakeUp, WakesTheSleepingBodyOnce)
{
    SleepingThread thread;
    if (GetParam() == StopMoment::BeforeResume) {
        thread.Terminate();
        // Stopping a thread not yet resumed must not call WakeForStop; the one wake-up is due only
        // after Resume.
        EXPECT_EQ(thread.wakeUps, 0);
        thread.Resume();
    } else {
        thread.Resume();
        while (!thread.entered)
            std::this_thread::yield();
        // `entered` is set just before Wait, so this pause gives the body time to fall asleep.
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(thread.Finished());
        thread.Terminate();
    }
    EXPECT_TRUE(thread.WaitFor(5s));
    EXPECT_TRUE(thread.sawStop);
    // A repeated stop request must not wake the body again: the count stays at 1.
    thread.Terminate();
    EXPECT_EQ(thread.wakeUps, 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, StopWakeUp,
                         testing::Values(StopMoment::BeforeResume, StopMoment::WhileAsleep),
                         [](const testing::TestParamInfo<StopMoment>& info) {
                             return info.param == StopMoment::BeforeResume ? "BeforeResume"
                                                                           : "WhileAsleep";
                         });

} // namespace

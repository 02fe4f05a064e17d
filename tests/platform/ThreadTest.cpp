// SPDX-License-Identifier: MIT
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    ~CountingThread() override { TerminateAndWait(); }

protected:
    void Execute() override
    {
        ++runs_;
        while (untilTerminated_ && !Terminated())
            std::this_thread::sleep_for(1ms);
        returned_ = true;
    }

private:
    std::atomic<int>& runs_;
    std::atomic<bool>& returned_;
    const bool untilTerminated_;
};

class ThreadTest : public testing::Test {
protected:
    std::atomic<int> runs{0};
    std::atomic<bool> returned{false};
};

TEST_F(ThreadTest, IsCreatedSuspended)
{
    CountingThread thread(runs, returned, false);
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
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    stopper.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(thread.Finished());
    EXPECT_TRUE(thread.WaitFor(0ms));
}

TEST_F(ThreadTest, TimedWaitWithoutResumeTimesOut)
{
    CountingThread thread(runs, returned, false);
    EXPECT_FALSE(thread.WaitFor(5ms));
    EXPECT_EQ(runs, 0);
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace {

struct ReleaseCase {
    int32_t initial;
    int32_t maximum;
    int releases;
    int accepted;
    int32_t units = 1; // per release: all or none, as far as the maximum
};

class SemaphoreRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(SemaphoreRelease, StopsAtTheMaximumAndKeepsTheCount)
{
    const ReleaseCase c = GetParam();
    platform::Semaphore semaphore(c.initial, c.maximum);
    int accepted = 0;
    for (int i = 0; i < c.releases; ++i)
        accepted += semaphore.Release(c.units) ? 1 : 0;
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(semaphore.Count(), c.initial + c.accepted * c.units);
}

INSTANTIATE_TEST_SUITE_P(Queues, SemaphoreRelease,
                         testing::Values(ReleaseCase{30, 32, 5, 2},  // fill queue's free slots
                                         ReleaseCase{0, 32, 33, 32}, // filled slots
                                         ReleaseCase{32, 32, 1, 0},  // already full
                                         ReleaseCase{256, 256, 3, 0}, ReleaseCase{0, 256, 256, 256},
                                         // a batch of frames put at once
                                         ReleaseCase{0, 32, 5, 4, 8}, ReleaseCase{25, 32, 1, 0, 8},
                                         ReleaseCase{0, 32, 1, 1, 32},
                                         ReleaseCase{0, 32, 1, 0, 33}));

// A waiter asleep until 3 units are there wakes for one release of 3.
TEST(Semaphore, ReleaseOfSeveralUnitsWakesAWaiterAtItsThreshold)
{
    platform::Semaphore semaphore(0, 32);
    semaphore.SetWakeThreshold(3);
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.Wait();
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(semaphore.Release(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(woke);
    ASSERT_TRUE(semaphore.Release(3));
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(semaphore.Count(), 4);
}

struct TakeCase {
    int32_t initial;
    int tries;
    int taken;
};

class SemaphoreTryWait : public testing::TestWithParam<TakeCase> {};

TEST_P(SemaphoreTryWait, TakesOnlyWhatIsThere)
{
    const TakeCase c = GetParam();
    platform::Semaphore semaphore(c.initial, 32);
    int taken = 0;
    for (int i = 0; i < c.tries; ++i)
        taken += semaphore.TryWait() ? 1 : 0;
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(semaphore.Count(), c.initial - c.taken);
}

INSTANTIATE_TEST_SUITE_P(Counts, SemaphoreTryWait,
                         testing::Values(TakeCase{0, 1, 0}, TakeCase{0, 3, 0}, TakeCase{2, 3, 2},
                                         TakeCase{30, 30, 30}));

TEST(Semaphore, WaitSleepsUntilAnotherThreadReleases)
{
    platform::Semaphore semaphore(0, 32);
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.Wait();
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(woke);
    EXPECT_TRUE(semaphore.Release());
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(semaphore.Count(), 0);
}

TEST(Semaphore, EveryReleaseWakesOneWaiter)
{
    constexpr int Waiters = 4;
    platform::Semaphore semaphore(0, 32);
    std::atomic<int> woke{0};
    std::thread waiters[Waiters];
    for (auto& waiter : waiters)
        waiter = std::thread([&] {
            semaphore.Wait();
            ++woke;
        });
    for (int i = 0; i < Waiters; ++i)
        semaphore.Release();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woke, Waiters);
    EXPECT_EQ(semaphore.Count(), 0);
}

} // namespace

namespace {

// WaitForZero is what a run waits on while the write thread claims the fill
// queue's free slots and while the read thread takes the sent frames: it
// must sleep while units are left, whatever else happens to the count, and
// return once another thread has taken the last one.
TEST(Semaphore, WaitForZeroReturnsOnceAnotherThreadTakesTheLastUnit)
{
    platform::Semaphore semaphore(3, 32);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        semaphore.WaitForZero();
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(semaphore.TryWait());
    ASSERT_TRUE(semaphore.Release()); // a release between takes wakes nobody
    ASSERT_TRUE(semaphore.TryWait());
    ASSERT_TRUE(semaphore.TryWait());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned) << "one unit is still there";
    semaphore.Wait();
    waiter.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(semaphore.Count(), 0);
}

TEST(Semaphore, WaitForZeroReturnsAtOnceWhenNothingIsLeft)
{
    platform::Semaphore semaphore(0, 32);
    semaphore.WaitForZero();
    EXPECT_EQ(semaphore.Count(), 0);
}

} // namespace

namespace {

// True once the thread `tid` (0 until it is known) sleeps in the kernel, as
// a waiter that has gone to sleep does; false after 10 s.
bool AsleepSoon(const std::atomic<pid_t>& tid)
{
    for (int tries = 0; tries < 10000; ++tries) {
        if (tid != 0) {
            std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S')
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A thread inside Wait on `semaphore`, asleep once the constructor returned
// true from Asleep(). The destructor wakes it if the test left it waiting.
class SleepingWaiter {
public:
    explicit SleepingWaiter(platform::Semaphore& semaphore)
        : semaphore_(semaphore), thread_([this] {
              tid_ = gettid();
              semaphore_.Wait();
              woke_ = true;
          })
    {
    }
    ~SleepingWaiter()
    {
        if (!woke_) {
            semaphore_.SetWakeThreshold(1);
            semaphore_.Release();
        }
        Join();
    }
    bool Asleep() const { return AsleepSoon(tid_); }
    bool Woke() const { return woke_; }
    void Join()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    platform::Semaphore& semaphore_;
    std::atomic<bool> woke_{false};
    std::atomic<pid_t> tid_{0};
    std::thread thread_;
};

// A waiter that sleeps is woken for the release that reaches the wake
// threshold, not for each one before it; lowering the threshold wakes it.
TEST(Semaphore, SleepingWaiterWakesAtTheThreshold)
{
    using namespace std::chrono_literals;
    platform::Semaphore semaphore(0, 32);
    semaphore.SetWakeThreshold(3);
    SleepingWaiter waiter(semaphore);
    ASSERT_TRUE(waiter.Asleep());
    ASSERT_TRUE(semaphore.Release());
    ASSERT_TRUE(semaphore.Release());
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(waiter.Woke()) << "woken below the threshold";
    ASSERT_TRUE(semaphore.Release());
    waiter.Join();
    EXPECT_TRUE(waiter.Woke());
    EXPECT_EQ(semaphore.Count(), 2);
}

TEST(Semaphore, LoweringTheThresholdWakesTheWaiter)
{
    using namespace std::chrono_literals;
    platform::Semaphore semaphore(0, 32);
    semaphore.SetWakeThreshold(5);
    SleepingWaiter waiter(semaphore);
    ASSERT_TRUE(waiter.Asleep());
    ASSERT_TRUE(semaphore.Release());
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(waiter.Woke());
    semaphore.SetWakeThreshold(1);
    waiter.Join();
    EXPECT_TRUE(waiter.Woke());
    EXPECT_EQ(semaphore.Count(), 0);
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>

#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

bool Readable(int fd)
{
    pollfd watch{fd, POLLIN, 0};
    return poll(&watch, 1, 0) == 1 && (watch.revents & POLLIN) != 0;
}

// Without its eventfd a queue could never wake its reader: every report
// would be lost. It refuses to exist instead.
TEST(MessageQueue, NoEventFdIsAnError)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime's own checks need descriptors while the limit
    // is at zero; the plain and ThreadSanitizer builds run this test.
    GTEST_SKIP() << "no descriptors left for AddressSanitizer's runtime";
#endif
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    std::string what;
    try {
        platform::MessageQueue queue;
    } catch (const std::system_error& error) {
        what = error.what();
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_NE(what.find("eventfd"), std::string::npos) << what;
}

TEST(MessageQueue, DeliversInPostingOrder)
{
    platform::MessageQueue queue;
    for (uint32_t i = 0; i < 200; ++i)
        queue.Post(0x497, i, i * 3);
    EXPECT_EQ(queue.Pending(), 200u);
    const auto taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), 200u);
    for (uint32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(taken[i].Msg, 0x497u);
        EXPECT_EQ(taken[i].WParam, i);
        EXPECT_EQ(taken[i].LParam, i * 3);
    }
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_TRUE(queue.TakeAll().empty());
}

TEST(MessageQueue, WakeFdIsReadableExactlyWhileMessagesWait)
{
    platform::MessageQueue queue;
    EXPECT_FALSE(Readable(queue.WakeFd()));
    queue.Post(1, 0, 0);
    EXPECT_TRUE(Readable(queue.WakeFd()));
    queue.Post(2, 0, 0);
    EXPECT_TRUE(Readable(queue.WakeFd()));
    EXPECT_EQ(queue.TakeAll().size(), 2u);
    EXPECT_FALSE(Readable(queue.WakeFd()));
    queue.Post(3, 0, 0);
    EXPECT_TRUE(Readable(queue.WakeFd()));
}

TEST(MessageQueue, WaitForMessageTimesOutWhenNothingComes)
{
    platform::MessageQueue queue;
    EXPECT_FALSE(queue.WaitForMessage(10));
    queue.Post(1, 0, 0);
    EXPECT_TRUE(queue.WaitForMessage(0));
}

// Each poster's messages keep their order, whatever the interleaving.
TEST(MessageQueue, KeepsEachPostersOrderAcrossThreads)
{
    constexpr uint32_t Posters = 3;
    constexpr uint32_t PerPoster = 5000;
    platform::MessageQueue queue;
    std::vector<std::thread> posters;
    for (uint32_t p = 0; p < Posters; ++p)
        posters.emplace_back([&queue, p] {
            for (uint32_t i = 0; i < PerPoster; ++i)
                queue.Post(p, i, ~i);
        });

    std::vector<uint32_t> next(Posters, 0);
    uint32_t received = 0;
    while (received < Posters * PerPoster) {
        ASSERT_TRUE(queue.WaitForMessage(5000));
        for (const auto& message : queue.TakeAll()) {
            ASSERT_LT(message.Msg, Posters);
            ASSERT_EQ(message.WParam, next[message.Msg]);
            ASSERT_EQ(message.LParam, ~message.WParam);
            ++next[message.Msg];
            ++received;
        }
    }
    for (auto& poster : posters)
        poster.join();
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_FALSE(Readable(queue.WakeFd()));
}

} // namespace

namespace {

// A reader that takes reports in batches defers wake-ups: a deferrable post
// then only waits, any other post still wakes it, and ending the deferral
// wakes it for what waits.
TEST(MessageQueue, DeferredPostsWaitWithoutWakingTheReader)
{
    platform::MessageQueue queue;
    queue.DeferWakeUps(true);
    queue.PostDeferrable(1, 10, 0);
    EXPECT_FALSE(Readable(queue.WakeFd()));
    EXPECT_EQ(queue.Pending(), 1u);
    queue.Post(2, 20, 0);
    EXPECT_TRUE(Readable(queue.WakeFd()));
    const auto taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].Msg, 1u);
    EXPECT_EQ(taken[1].Msg, 2u);
    EXPECT_FALSE(Readable(queue.WakeFd()));

    queue.PostDeferrable(3, 30, 0);
    EXPECT_FALSE(Readable(queue.WakeFd()));
    queue.DeferWakeUps(false);
    EXPECT_TRUE(Readable(queue.WakeFd()));
    queue.PostDeferrable(4, 40, 0);
    EXPECT_EQ(queue.TakeAll().size(), 2u);
    EXPECT_FALSE(Readable(queue.WakeFd()));
}

// The reader makes room ahead of need, so a poster (the stream thread)
// allocates only when the reader has stalled for longer than that room.
TEST(MessageQueue, PostersGrowTheQueueOnlyAfterAStall)
{
    platform::MessageQueue queue;
    const auto postAndTake = [&queue](uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            queue.PostDeferrable(1, i, 0);
        return queue.TakeAll().size();
    };
    for (int batch = 0; batch < 100; ++batch)
        ASSERT_EQ(postAndTake(50), 50u);
    EXPECT_EQ(queue.PosterGrowths(), 0u);

    EXPECT_EQ(postAndTake(1000), 1000u); // a stall: the posters grow the queue
    const uint64_t grown = queue.PosterGrowths();
    EXPECT_GT(grown, 0u);
    EXPECT_EQ(postAndTake(1000), 1000u); // the reader has made room for it since
    EXPECT_EQ(queue.PosterGrowths(), grown);
}

} // namespace

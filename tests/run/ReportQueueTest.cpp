// SPDX-License-Identifier: MIT
#include "run/ReportQueue.h"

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

std::vector<QueuedReport> TakeAll(ReportQueue& queue)
{
    std::vector<QueuedReport> taken;
    queue.TakeAll(taken);
    return taken;
}

// Without its timer descriptor a queue could never wake its reader: every
// report would be lost. It refuses to exist instead.
TEST(ReportQueue, NoTimerFdIsAnError)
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
        ReportQueue queue(DisplayFrameBatches);
    } catch (const std::system_error& error) {
        what = error.what();
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_NE(what.find("timerfd"), std::string::npos) << what;
}

TEST(ReportQueue, DeliversInPostingOrderWithEveryField)
{
    ReportQueue queue(DisplayFrameBatches);
    for (uint32_t i = 0; i < 200; ++i)
        queue.FrameDone(i, i * 3, i + 7);
    queue.StreamDone();
    EXPECT_EQ(queue.Pending(), 201u);
    const auto taken = TakeAll(queue);
    ASSERT_EQ(taken.size(), 201u);
    for (uint32_t i = 0; i < 200; ++i) {
        const auto* frame = std::get_if<FrameReport>(&taken[i]);
        ASSERT_NE(frame, nullptr) << "report " << i;
        EXPECT_EQ(frame->Interval, i);
        EXPECT_EQ(frame->Status, i * 3);
        EXPECT_EQ(frame->Words, i + 7);
    }
    EXPECT_TRUE(std::holds_alternative<StreamEnd>(taken.back()));
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_TRUE(TakeAll(queue).empty());
}

// Each front end's policy: the window's first report wakes it and then it
// takes them in batches a display's frame apart; ddsstream's reports are
// taken every 50 ms, or at once when 16384 wait.
TEST(WakePolicy, OfEachFrontEnd)
{
    EXPECT_EQ(DisplayFrameBatches.HighWater, 1u);
    EXPECT_EQ(DisplayFrameBatches.Period, std::chrono::milliseconds(16));
    EXPECT_TRUE(DisplayFrameBatches.Batches);
    EXPECT_EQ(HighWaterOrPeriod.HighWater, 16384u);
    EXPECT_EQ(HighWaterOrPeriod.Period, std::chrono::milliseconds(50));
    EXPECT_FALSE(HighWaterOrPeriod.Batches);
}

// Policies of the front ends' shapes with a period too long to pass during
// a test, so that what does not wake the reader can be seen not to.
constexpr std::chrono::seconds Long{3600};
struct PolicyCase {
    const char* name;
    ReportWakePolicy policy;

    friend void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }
};

class WakePolicy : public testing::TestWithParam<PolicyCase> {};

// Frame reports wake the reader once HighWater of them wait, the end of a
// run at once; a take leaves the fd unreadable until the next wake-up.
TEST_P(WakePolicy, WakesAtHighWaterAndAtTheEndOfARun)
{
    const PolicyCase& c = GetParam();
    const size_t highWater = c.policy.HighWater;
    ReportQueue queue(c.policy);
    EXPECT_EQ(queue.Policy().Period, c.policy.Period);
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(Readable(queue.WakeFd()));
        for (size_t i = 0; i + 1 < highWater; ++i)
            queue.FrameDone(uint32_t(i), 0, 0);
        EXPECT_FALSE(Readable(queue.WakeFd())) << "round " << round;
        queue.FrameDone(1, 0, 0);
        EXPECT_TRUE(Readable(queue.WakeFd())) << "round " << round;
        queue.FrameDone(2, 0, 0);
        EXPECT_TRUE(Readable(queue.WakeFd()));
        EXPECT_EQ(TakeAll(queue).size(), highWater + 1);
        EXPECT_FALSE(Readable(queue.WakeFd()));
        // The take found frames; a reader of batches is in one now, and a
        // take that finds nothing ends it.
        if (c.policy.Batches) {
            EXPECT_TRUE(TakeAll(queue).empty());
        }
    }
    queue.FrameDone(3, 0, 0);
    EXPECT_EQ(Readable(queue.WakeFd()), highWater == 1);
    queue.StreamDone();
    EXPECT_TRUE(Readable(queue.WakeFd()));
    const auto taken = TakeAll(queue);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<StreamEnd>(taken[1]));
    EXPECT_FALSE(Readable(queue.WakeFd()));
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, WakePolicy,
                         testing::Values(PolicyCase{"Window", {1, Long, true, 64}},
                                         PolicyCase{"DdsStream", {16384, Long, false, 1 << 16}}),
                         [](const testing::TestParamInfo<PolicyCase>& info) {
                             return std::string(info.param.name);
                         });

// The queue keeps the period itself: reports below the high water wake the
// reader a period after the first of them came, and within a batch reports
// wait for the batch's end, a period after the take that began it.
TEST(ReportQueue, ReportsWakeTheReaderAPeriodLater)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds Period{40};
    for (const bool batches : {false, true}) {
        SCOPED_TRACE(batches ? "batches" : "high water");
        ReportQueue queue({batches ? size_t{1} : size_t{100}, Period, batches, 64});
        if (batches) {
            queue.FrameDone(1, 0, 0);
            ASSERT_TRUE(Readable(queue.WakeFd()));
            ASSERT_EQ(TakeAll(queue).size(), 1u); // the batch begins
        }
        const auto start = Clock::now();
        queue.FrameDone(2, 0, 0);
        queue.FrameDone(3, 0, 0);
        ASSERT_TRUE(queue.WaitForReport(5000));
        EXPECT_GE(Clock::now() - start, Period - std::chrono::milliseconds(1));
        EXPECT_EQ(TakeAll(queue).size(), 2u);
        EXPECT_FALSE(Readable(queue.WakeFd()));
    }
}

TEST(ReportQueue, WaitForReportTimesOutWhenNothingComes)
{
    ReportQueue queue(DisplayFrameBatches);
    EXPECT_FALSE(queue.WaitForReport(10));
    queue.FrameDone(1, 0, 0);
    EXPECT_TRUE(queue.WaitForReport(0));
}

// Each poster's reports keep their order, whatever the interleaving.
TEST(ReportQueue, KeepsEachPostersOrderAcrossThreads)
{
    constexpr uint32_t Posters = 3;
    constexpr uint32_t PerPoster = 5000;
    ReportQueue queue(DisplayFrameBatches);
    std::vector<std::thread> posters;
    for (uint32_t p = 0; p < Posters; ++p)
        posters.emplace_back([&queue, p] {
            for (uint32_t i = 0; i < PerPoster; ++i)
                queue.FrameDone(i, ~i, p);
        });

    std::vector<uint32_t> next(Posters, 0);
    uint32_t received = 0;
    std::vector<QueuedReport> taken;
    while (received < Posters * PerPoster) {
        ASSERT_TRUE(queue.WaitForReport(5000));
        queue.TakeAll(taken);
        for (const auto& report : taken) {
            const FrameReport& frame = std::get<FrameReport>(report);
            ASSERT_LT(frame.Words, Posters);
            ASSERT_EQ(frame.Interval, next[frame.Words]);
            ASSERT_EQ(frame.Status, ~frame.Interval);
            ++next[frame.Words];
            ++received;
        }
    }
    for (auto& poster : posters)
        poster.join();
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_FALSE(Readable(queue.WakeFd()));
}

// A reader of batches: after a take that found frame reports, a frame
// report only waits for the batch's end, the end of a run still wakes the
// reader at once, and a take that finds nothing ends the batches, so that
// the next report wakes the reader at once again.
TEST(ReportQueue, BatchedReportsWaitWithoutWakingTheReader)
{
    ReportQueue queue({1, Long, true, 64});
    queue.FrameDone(5, 0, 0);
    EXPECT_EQ(TakeAll(queue).size(), 1u);
    queue.FrameDone(10, 0, 0);
    EXPECT_FALSE(Readable(queue.WakeFd()));
    EXPECT_EQ(queue.Pending(), 1u);
    queue.StreamDone();
    EXPECT_TRUE(Readable(queue.WakeFd()));
    const auto taken = TakeAll(queue);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(std::get<FrameReport>(taken[0]).Interval, 10u);
    EXPECT_TRUE(std::holds_alternative<StreamEnd>(taken[1]));
    EXPECT_FALSE(Readable(queue.WakeFd()));

    queue.FrameDone(30, 0, 0);
    EXPECT_FALSE(Readable(queue.WakeFd()));
    EXPECT_EQ(TakeAll(queue).size(), 1u);
    EXPECT_TRUE(TakeAll(queue).empty());
    queue.FrameDone(40, 0, 0);
    EXPECT_TRUE(Readable(queue.WakeFd()));
    EXPECT_EQ(TakeAll(queue).size(), 1u);
    EXPECT_FALSE(Readable(queue.WakeFd()));
}

// The reader makes room ahead of need, so the stream thread allocates only
// when the reader has stalled for longer than that room.
TEST(ReportQueue, PostersGrowTheQueueOnlyAfterAStall)
{
    ReportQueue queue(DisplayFrameBatches);
    std::vector<QueuedReport> taken;
    const auto postAndTake = [&](uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            queue.FrameDone(i, 0, 0);
        queue.TakeAll(taken);
        return taken.size();
    };
    for (int batch = 0; batch < 100; ++batch)
        ASSERT_EQ(postAndTake(50), 50u);
    EXPECT_EQ(queue.StreamThreadGrowths(), 0u);

    EXPECT_EQ(postAndTake(1000), 1000u); // a stall: the poster grows the queue
    const uint64_t grown = queue.StreamThreadGrowths();
    EXPECT_GT(grown, 0u);
    EXPECT_EQ(postAndTake(1000), 1000u); // the reader has made room for it since
    EXPECT_EQ(queue.StreamThreadGrowths(), grown);
}

} // namespace

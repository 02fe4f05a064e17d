// SPDX-License-Identifier: MIT
// Recording a frame must not allocate: the statistics run beside the
// stream's reports for hours. Every allocation of this test program is
// counted, and a long run of records with periods and many statuses must
// leave the count as it was.
#include "run/RunStatistics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

TEST(RunStatisticsCosts, RecordingAllocatesNothing)
{
    // The counter itself works (a call, which unlike a new-expression the
    // compiler may not leave out).
    const uint64_t before = allocations.load();
    ::operator delete(::operator new(1));
    ASSERT_EQ(allocations.load(), before + 1);

    RunStatistics statistics(100000);
    uint64_t periods = 0;
    const uint64_t start = allocations.load();
    for (uint32_t i = 0; i < 1000000; ++i) {
        // Intervals over the whole range, a period passed now and then, and
        // more distinct statuses than the table holds.
        const uint32_t interval = i % 1000 == 999 ? 0x00FFFFFFu : 7680 + i % 50;
        const uint32_t status = i % 7 == 0 ? 1000 + i % 300 : 0;
        statistics.Record(interval, status, 30720, [&](const PeriodFigures&) { ++periods; });
    }
    statistics.Finish([&](const PeriodFigures&) { ++periods; });
    EXPECT_EQ(allocations.load(), start);
    EXPECT_EQ(statistics.Frames(), 1000000u);
    EXPECT_GT(periods, 1000u);
    EXPECT_GT(statistics.OtherStatuses(), 0u);
}

} // namespace

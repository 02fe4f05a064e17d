// SPDX-License-Identifier: MIT
// The interval histogram: its buckets cover every 32-bit value once, every
// bucket's middle stands within 1 % for each of its values, and percentiles
// of recorded and synthetic sequences against exact nearest-rank ones.
#include "run/IntervalHistogram.h"
#include "stream/FrameConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// |shown - exact| <= exact / 100, in integers.
bool WithinOnePercent(uint32_t shown, uint32_t exact)
{
    const uint64_t difference = shown > exact ? shown - exact : exact - shown;
    return difference * 100 <= exact;
}

TEST(IntervalHistogramBuckets, CoverEveryValueOnceInOrder)
{
    EXPECT_EQ(IntervalHistogram::BucketLow(0), 0u);
    for (size_t bucket = 0; bucket < IntervalHistogram::BucketCount; ++bucket) {
        const uint32_t low = IntervalHistogram::BucketLow(bucket);
        const uint32_t high = IntervalHistogram::BucketHigh(bucket);
        ASSERT_LE(low, high) << "bucket " << bucket;
        ASSERT_EQ(IntervalHistogram::BucketOf(low), bucket);
        ASSERT_EQ(IntervalHistogram::BucketOf(high), bucket);
        if (bucket > 0) {
            ASSERT_EQ(low, IntervalHistogram::BucketHigh(bucket - 1) + 1) << "bucket " << bucket;
        }
    }
    EXPECT_EQ(IntervalHistogram::BucketHigh(IntervalHistogram::BucketCount - 1), 0xFFFFFFFFu);
}

TEST(IntervalHistogramBuckets, ExactBelow128AndForTooLong)
{
    for (uint32_t value : {0u, 1u, 127u, IntervalTooLong}) {
        const size_t bucket = IntervalHistogram::BucketOf(value);
        EXPECT_EQ(IntervalHistogram::BucketLow(bucket), value);
        EXPECT_EQ(IntervalHistogram::BucketHigh(bucket), value);
    }
    EXPECT_NE(IntervalHistogram::BucketOf(IntervalTooLong - 1),
              IntervalHistogram::BucketOf(IntervalTooLong));
}

// The value shown for a bucket, seen through the quantile of its two ends:
// rank 1 of the two falls into the bucket, and neither end may be more than
// 1 % away from what is shown.
TEST(IntervalHistogramBuckets, ShownValueWithinOnePercentOverTheWholeRange)
{
    for (size_t bucket = 0; bucket < IntervalHistogram::BucketCount; ++bucket) {
        const uint32_t low = IntervalHistogram::BucketLow(bucket);
        const uint32_t high = IntervalHistogram::BucketHigh(bucket);
        IntervalHistogram histogram;
        histogram.Record(low);
        histogram.Record(high);
        const uint32_t shown = histogram.ValueAtQuantile(500000);
        ASSERT_TRUE(WithinOnePercent(shown, low) && WithinOnePercent(shown, high))
            << "bucket " << bucket << " [" << low << ", " << high << "] shows " << shown;
    }
}

// ---- percentiles against exact ones ----

// Nearest rank on the sorted values: the value of rank ceil(p * n), at least 1.
uint32_t ExactQuantile(std::vector<uint32_t> values, uint32_t partsPerMillion)
{
    std::sort(values.begin(), values.end());
    const uint64_t rank =
        std::max<uint64_t>(1, (uint64_t(partsPerMillion) * values.size() + 999999) / 1000000);
    return values[rank - 1];
}

struct QuantileCase {
    std::string Name;
    std::vector<uint32_t> Intervals;
    // p50, p90, p99, p99.9 as the nearest rank gives them, worked out by hand
    // where the case is small enough; empty: taken from ExactQuantile alone.
    std::vector<uint32_t> Known;
};

void PrintTo(const QuantileCase& c, std::ostream* os)
{
    *os << c.Name;
}

constexpr uint32_t Quantiles[] = {500000, 900000, 990000, 999000};

class QuantileTest : public testing::TestWithParam<QuantileCase> {};

TEST_P(QuantileTest, MatchExactPercentiles)
{
    const QuantileCase& c = GetParam();
    IntervalHistogram histogram;
    for (const uint32_t interval : c.Intervals)
        histogram.Record(interval);
    EXPECT_EQ(histogram.Count(), c.Intervals.size());
    EXPECT_EQ(histogram.Min(), *std::min_element(c.Intervals.begin(), c.Intervals.end()));
    EXPECT_EQ(histogram.Max(), *std::max_element(c.Intervals.begin(), c.Intervals.end()));
    for (size_t i = 0; i < std::size(Quantiles); ++i) {
        const uint32_t exact = ExactQuantile(c.Intervals, Quantiles[i]);
        if (!c.Known.empty()) {
            ASSERT_EQ(exact, c.Known[i]) << "the reference at " << Quantiles[i];
        }
        const uint32_t shown = histogram.ValueAtQuantile(Quantiles[i]);
        // Exact where the bucket holds one value, within 1 % elsewhere.
        if (exact < IntervalHistogram::ExactLimit || exact == IntervalTooLong) {
            EXPECT_EQ(shown, exact) << Quantiles[i] << " ppm";
        } else {
            EXPECT_TRUE(WithinOnePercent(shown, exact))
                << Quantiles[i] << " ppm: " << shown << " for " << exact;
        }
    }
}

std::vector<uint32_t> Counting(uint32_t from, uint32_t to)
{
    std::vector<uint32_t> values;
    for (uint32_t v = from; v <= to; ++v)
        values.push_back(v);
    return values;
}

// A 40000 kHz run: frames of 7680 ticks with a few ticks of jitter, every
// 97th frame late by up to 6 ms, as the simulated board's underruns come.
std::vector<uint32_t> PacedRun(size_t frames)
{
    std::mt19937 random(20261215);
    std::vector<uint32_t> values;
    for (size_t i = 0; i < frames; ++i) {
        uint32_t interval = 7680 - 40 + random() % 81;
        if (i % 97 == 96)
            interval += 5000 + random() % 60000;
        values.push_back(interval);
    }
    return values;
}

// Values spread over the whole 32-bit range, below IntervalTooLong.
std::vector<uint32_t> WholeRange(size_t count)
{
    std::mt19937 random(7);
    std::vector<uint32_t> values;
    for (size_t i = 0; i < count; ++i)
        values.push_back(uint32_t(random() >> (random() % 32)) % IntervalTooLong);
    return values;
}

std::vector<QuantileCase> Cases()
{
    // Shaped like an unpaced run: most frames near 95 ticks, a slow first
    // one (the stream thread's start) and a few late ones, all below 128
    // ticks but for two, so most percentiles are exact.
    const std::vector<uint32_t> unpaced{412, 97, 95, 96, 121, 95, 94, 96, 99,  95, 96, 95, 310,
                                        95,  96, 97, 95, 94,  95, 96, 95, 102, 95, 96, 95, 94,
                                        95,  96, 95, 97, 95,  96, 95, 94, 95,  98, 95, 96, 94};
    std::vector<uint32_t> tooLongLast(999, 7680);
    tooLongLast.push_back(IntervalTooLong);
    std::vector<uint32_t> tooLongMany(100, 1536000);
    tooLongMany.insert(tooLongMany.end(), 20, IntervalTooLong);
    return {
        {"SingleFrame", {1536000}, {1536000, 1536000, 1536000, 1536000}},
        {"SingleTooLong",
         {IntervalTooLong},
         {IntervalTooLong, IntervalTooLong, IntervalTooLong, IntervalTooLong}},
        {"OneToHundred", Counting(1, 100), {50, 90, 99, 100}},
        {"OneToThousand", Counting(1, 1000), {500, 900, 990, 999}},
        {"ZeroAndOne", {0, 1}, {0, 1, 1, 1}},
        {"UnpacedShape", unpaced, {95, 102, 412, 412}},
        {"TooLongOnlyInTheTail", tooLongLast, {7680, 7680, 7680, 7680}},
        {"TooLongPastP90",
         tooLongMany,
         {1536000, IntervalTooLong, IntervalTooLong, IntervalTooLong}},
        {"PacedRun", PacedRun(13000), {}},
        {"WholeRange", WholeRange(100000), {}},
        {"ExtremesOfTheRange",
         {0, 1, 127, 128, 0xFFFFFFFE, IntervalTooLong},
         {127, IntervalTooLong, IntervalTooLong, IntervalTooLong}},
    };
}

INSTANTIATE_TEST_SUITE_P(Sequences, QuantileTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<QuantileCase>& info) {
                             return info.param.Name;
                         });

TEST(IntervalHistogram, BucketOfOneValueShowsItExactly)
{
    // 7680 ticks, a frame at 40000 kHz, shares its bucket with 7681 to 7743.
    ASSERT_EQ(IntervalHistogram::BucketOf(7680), IntervalHistogram::BucketOf(7743));
    IntervalHistogram histogram;
    for (int i = 0; i < 100; ++i)
        histogram.Record(7680);
    histogram.Record(9000);
    EXPECT_EQ(histogram.ValueAtQuantile(500000), 7680u);
    EXPECT_EQ(histogram.ValueAtQuantile(999000), 9000u);
    // Two values of one bucket: the middle of the two.
    histogram.Record(7700);
    EXPECT_EQ(histogram.ValueAtQuantile(500000), 7690u);
}

TEST(IntervalHistogram, EmptyShowsZero)
{
    const IntervalHistogram histogram;
    EXPECT_EQ(histogram.Count(), 0u);
    EXPECT_EQ(histogram.Min(), 0u);
    EXPECT_EQ(histogram.Max(), 0u);
    EXPECT_EQ(histogram.ValueAtQuantile(500000), 0u);
}

TEST(IntervalHistogram, CountsTooLongApart)
{
    IntervalHistogram histogram;
    for (const uint32_t interval : {IntervalTooLong, 0xFFFFFFFEu, IntervalTooLong})
        histogram.Record(interval);
    EXPECT_EQ(histogram.TooLong(), 2u);
    // Rank 1 of 3 is the one below IntervalTooLong, shown as itself: its
    // bucket saw no other value.
    EXPECT_EQ(histogram.ValueAtQuantile(333333), 0xFFFFFFFEu);
    EXPECT_EQ(histogram.ValueAtQuantile(333334), IntervalTooLong);
}

} // namespace

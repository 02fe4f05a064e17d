// SPDX-License-Identifier: MIT
// Frame intervals in counter ticks, counted in log-linear buckets as HDR
// histograms count them: one bucket per value below 128 ticks, and above
// that 64 buckets for each power of two. Each bucket also keeps the least
// and the largest value it was given; the middle of those two is within
// 1/128 (0.78 %) of each of them, over the whole 32-bit range, and exact
// when a bucket only ever saw one value (a paced run's steady interval).
// The memory is the same for a run of ten frames or of ten million.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class IntervalHistogram {
public:
    // Values below this have a bucket each.
    static constexpr uint32_t ExactLimit = 128;
    // Buckets per power of two above ExactLimit.
    static constexpr uint32_t SubBuckets = ExactLimit / 2;
    // The bucket of IntervalTooLong (0xFFFFFFFF), the last: above every
    // other value, and holding only itself.
    static constexpr size_t TooLongBucket = ExactLimit + (32 - 7) * SubBuckets;
    static constexpr size_t BucketCount = TooLongBucket + 1;

    // Owner's thread (each method below, too): counts one interval. O(1),
    // no allocation.
    void Record(uint32_t interval);

    uint64_t Count() const { return count_; }
    // Smallest and largest recorded value; 0 before the first.
    uint32_t Min() const { return count_ == 0 ? 0 : min_; }
    uint32_t Max() const { return max_; }
    // How often IntervalTooLong was recorded.
    uint64_t TooLong() const { return counts_[TooLongBucket]; }
    // How many values a bucket (below BucketCount) holds.
    uint64_t CountIn(size_t bucket) const { return counts_[bucket]; }

    // The value at a quantile given in parts per million (500000 for the
    // median, 999000 for p99.9), by nearest rank: the value of rank
    // ceil(partsPerMillion * Count() / 1000000), at least rank 1, in
    // ascending order. It is reported as the middle of the least and the
    // largest value its bucket saw: exact below ExactLimit, for
    // IntervalTooLong and for a bucket of one value, otherwise within 1/128
    // of the exact value. 0 when nothing was recorded.
    uint32_t ValueAtQuantile(uint32_t partsPerMillion) const;

    // The bucket a value falls into, and the smallest and largest value of
    // a bucket.
    static size_t BucketOf(uint32_t value);
    static uint32_t BucketLow(size_t bucket);
    static uint32_t BucketHigh(size_t bucket);

private:
    std::array<uint64_t, BucketCount> counts_{};
    // Valid where counts_ is not 0.
    std::array<uint32_t, BucketCount> leastSeen_{};
    std::array<uint32_t, BucketCount> largestSeen_{};
    uint64_t count_ = 0;
    uint32_t min_ = UINT32_MAX;
    uint32_t max_ = 0;
};

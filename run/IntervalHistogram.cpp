// SPDX-License-Identifier: MIT
#include "run/IntervalHistogram.h"

#include "stream/FrameConstants.h"

#include <algorithm>
#include <bit>

namespace {

// log2 of ExactLimit: a value of more bits keeps its top 7 bits.
constexpr int KeptBits = 7;
static_assert(IntervalHistogram::ExactLimit == 1u << KeptBits);

} // namespace

size_t IntervalHistogram::BucketOf(uint32_t value)
{
    if (value == IntervalTooLong)
        return TooLongBucket;
    if (value < ExactLimit)
        return value;
    // value >> shift keeps KeptBits bits, so lies in [SubBuckets, ExactLimit).
    const int shift = std::bit_width(value) - KeptBits;
    return ExactLimit + size_t(shift - 1) * SubBuckets + ((value >> shift) - SubBuckets);
}

uint32_t IntervalHistogram::BucketLow(size_t bucket)
{
    if (bucket == TooLongBucket)
        return IntervalTooLong;
    if (bucket < ExactLimit)
        return uint32_t(bucket);
    const size_t above = bucket - ExactLimit;
    const int shift = int(above / SubBuckets) + 1;
    return uint32_t(SubBuckets + above % SubBuckets) << shift;
}

uint32_t IntervalHistogram::BucketHigh(size_t bucket)
{
    if (bucket == TooLongBucket)
        return IntervalTooLong;
    // The last ordinary bucket ends below IntervalTooLong, which has its own.
    if (bucket + 1 == TooLongBucket)
        return IntervalTooLong - 1;
    return BucketLow(bucket + 1) - 1;
}

void IntervalHistogram::Record(uint32_t interval)
{
    const size_t bucket = BucketOf(interval);
    if (counts_[bucket]++ == 0) {
        leastSeen_[bucket] = interval;
        largestSeen_[bucket] = interval;
    } else {
        leastSeen_[bucket] = std::min(leastSeen_[bucket], interval);
        largestSeen_[bucket] = std::max(largestSeen_[bucket], interval);
    }
    ++count_;
    min_ = std::min(min_, interval);
    max_ = std::max(max_, interval);
}

uint32_t IntervalHistogram::ValueAtQuantile(uint32_t partsPerMillion) const
{
    if (count_ == 0)
        return 0;
    // In 128 bits, so that the product is exact for any count.
    const unsigned __int128 scaled =
        (unsigned __int128)(std::min(partsPerMillion, 1000000u)) * count_;
    const uint64_t rank = std::max<uint64_t>(1, uint64_t((scaled + 999999) / 1000000));
    uint64_t seen = 0;
    size_t bucket = 0;
    for (; bucket < BucketCount; ++bucket) {
        seen += counts_[bucket];
        if (seen >= rank)
            break;
    }
    // Both ends lie within the bucket, so the middle is as near to the
    // exact value as the bucket's own middle, or nearer.
    const uint32_t least = leastSeen_[bucket];
    return least + (largestSeen_[bucket] - least) / 2;
}

// SPDX-License-Identifier: MIT
// The pseudo-random sequences against their defining properties: the
// recurrence of the polynomial, the period 2^N-1 and no shorter one, and the
// runs of a maximal-length sequence.
#include "generate/Prbs.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

PrbsPolynomial Polynomial(int order)
{
    const std::optional<PrbsPolynomial> polynomial = PrbsOfOrder(order);
    EXPECT_TRUE(polynomial.has_value()) << order;
    return polynomial.value_or(PrbsPolynomial{});
}

// The bits as O.150 defines them before any inversion.
std::vector<bool> PlainBits(int order, uint32_t seed, size_t count)
{
    const PrbsPolynomial polynomial = Polynomial(order);
    PrbsGenerator generator(polynomial, seed);
    std::vector<bool> bits(count);
    for (size_t i = 0; i < count; ++i)
        bits[i] = generator.Next() != polynomial.Inverted;
    return bits;
}

uint64_t PeriodOf(int order)
{
    return (uint64_t{1} << order) - 1;
}

class PrbsOrderTest : public testing::TestWithParam<int> {};

// a(t) = a(t-N) xor a(t-K) for x^N + x^K + 1, and the first N bits are the
// seed's, from its highest bit.
TEST_P(PrbsOrderTest, FollowsItsRecurrenceFromTheSeed)
{
    const int order = GetParam();
    const PrbsPolynomial polynomial = Polynomial(order);
    const uint32_t seed = uint32_t(0x5A5A5A5Bu & PeriodOf(order));
    const std::vector<bool> bits = PlainBits(order, seed, 200000);
    for (int i = 0; i < order; ++i)
        ASSERT_EQ(bits[size_t(i)], ((seed >> (order - 1 - i)) & 1) != 0) << i;
    for (size_t t = size_t(order); t < bits.size(); ++t)
        ASSERT_EQ(bits[t], bits[t - size_t(order)] != bits[t - size_t(polynomial.Tap)]) << t;
}

TEST_P(PrbsOrderTest, DefaultSeedIsAllOnesAndInversionAsO150Has)
{
    const int order = GetParam();
    const PrbsPolynomial polynomial = Polynomial(order);
    EXPECT_EQ(polynomial.Inverted, order == 15 || order == 23 || order == 31);
    PrbsGenerator generator(polynomial, uint32_t(PeriodOf(order)));
    for (int i = 0; i < order; ++i)
        EXPECT_EQ(generator.Next(), !polynomial.Inverted) << i;
}

INSTANTIATE_TEST_SUITE_P(Orders, PrbsOrderTest, testing::Values(7, 9, 11, 15, 20, 23, 31));

class PrbsPeriodTest : public testing::TestWithParam<int> {};

// The sequence repeats after 2^N-1 bits and after no proper divisor of it:
// the register passes through every nonzero state once.
TEST_P(PrbsPeriodTest, PeriodIsExactlyTwoToTheNMinusOne)
{
    const int order = GetParam();
    const uint64_t period = PeriodOf(order);
    const std::vector<bool> bits = PlainBits(order, 1, size_t(2 * period));
    for (size_t t = 0; t < period; ++t)
        ASSERT_EQ(bits[t], bits[t + period]) << t;
    for (uint64_t shift = 1; shift < period; ++shift) {
        if (period % shift != 0)
            continue;
        bool differs = false;
        for (size_t t = 0; t < period && !differs; ++t)
            differs = bits[t] != bits[t + shift];
        EXPECT_TRUE(differs) << "repeats after " << shift;
    }
    // 2^(N-1) ones and 2^(N-1)-1 zeros in a period.
    size_t ones = 0;
    for (size_t t = 0; t < period; ++t)
        ones += bits[t];
    EXPECT_EQ(ones, size_t(1) << (order - 1));
}

INSTANTIATE_TEST_SUITE_P(Orders, PrbsPeriodTest, testing::Values(7, 9, 11, 15));

// Over one period, read as a cycle: one run of N ones, one of N-1 zeros,
// and of every length k <= N-2 2^(N-k-1) runs, half of ones, half of zeros.
TEST(PrbsTest, RunsOfOnePeriodOfPrbs15)
{
    constexpr int kOrder = 15;
    const size_t period = size_t(PeriodOf(kOrder));
    const std::vector<bool> bits = PlainBits(kOrder, 0x1234, period);
    // Start at a change, so that no run wraps around the end.
    size_t start = 1;
    while (bits[start] == bits[start - 1])
        ++start;
    std::map<std::pair<bool, size_t>, size_t> runs;
    for (size_t i = 0; i < period;) {
        const bool bit = bits[(start + i) % period];
        size_t length = 0;
        while (i < period && bits[(start + i) % period] == bit) {
            ++length;
            ++i;
        }
        ++runs[{bit, length}];
    }
    std::map<std::pair<bool, size_t>, size_t> expected{{{true, kOrder}, 1},
                                                       {{false, kOrder - 1}, 1}};
    for (size_t k = 1; k <= kOrder - 2; ++k)
        expected[{true, k}] = expected[{false, k}] = size_t(1) << (kOrder - k - 2);
    EXPECT_EQ(runs, expected);
}

} // namespace

// SPDX-License-Identifier: MIT
// Time units and the sample grid: units read as a $timescale writes them,
// times with units brought exactly to the file's unit, and a grid that does
// not drift where the period is not a whole number of units.
#include "interchange/SampleGrid.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeUnits, ReadAsTimescalesWriteThem)
{
    EXPECT_EQ(ParseTimeUnit("1ns"), (TimeUnit{1, -9}));
    EXPECT_EQ(ParseTimeUnit("\t10 ps"), (TimeUnit{10, -12}));
    EXPECT_EQ(ParseTimeUnit("100us"), (TimeUnit{100, -6}));
    EXPECT_EQ(ParseTimeUnit("1 s"), (TimeUnit{1, 0}));
    EXPECT_EQ(ParseTimeUnit("2ns"), std::nullopt);
    EXPECT_EQ(ParseTimeUnit("1 ks"), std::nullopt);
    EXPECT_EQ(TimeUnitText({10, -15}), "10 fs");
}

struct InUnitsCase {
    const char* Text;
    TimeUnit Unit;
    std::optional<uint64_t> Units;
};

class GivenTimes : public testing::TestWithParam<InUnitsCase> {};

TEST_P(GivenTimes, ComeToWholeUnitsOrNothing)
{
    const std::optional<GivenTime> time = ParseGivenTime(GetParam().Text);
    ASSERT_TRUE(time);
    EXPECT_EQ(InUnits(*time, GetParam().Unit), GetParam().Units);
}

INSTANTIATE_TEST_SUITE_P(Cases, GivenTimes,
                         testing::Values(InUnitsCase{"10us", {1, -9}, 10000},
                                         InUnitsCase{"250", {10, -9}, 250},
                                         InUnitsCase{"30ns", {10, -9}, 3},
                                         InUnitsCase{"35ns", {10, -9}, std::nullopt},
                                         InUnitsCase{"1ps", {1, -9}, std::nullopt},
                                         InUnitsCase{"2s", {1, -15}, 2000000000000000},
                                         InUnitsCase{"10000s", {1, -15}, std::nullopt}));

TEST(GivenTimes, RefuseOtherText)
{
    for (const char* text : {"", "us", "-5", "1.5us", "5 min", "0x10"})
        EXPECT_EQ(ParseGivenTime(text), std::nullopt) << text;
}

TEST(SampleGrid, StaysExactWhereThePeriodIsNoWholeNumberOfUnits)
{
    // 3 kHz in ns: a period of 333333 1/3 ns. Sample 3000 is at exactly 1 s.
    const SampleGrid grid(3, {1, -9}, 0);
    EXPECT_EQ(grid.FirstAtOrAfter(1'000'000'000), 3000u);
    EXPECT_EQ(grid.FirstAtOrAfter(1'000'000'001), 3001u);
    EXPECT_EQ(grid.FirstAtOrAfter(333'333), 1u);
    EXPECT_EQ(grid.FirstAtOrAfter(333'334), 2u);
    EXPECT_EQ(grid.TimeOf(2), 666'666u);
}

TEST(SampleGrid, StartsAtTheStartAndTakesSamplesOnChanges)
{
    // 1000 kHz in 10 ns units: a sample every 100 units from 50.
    const SampleGrid grid(1000, {10, -9}, 50);
    EXPECT_EQ(grid.FirstAtOrAfter(0), 0u);
    EXPECT_EQ(grid.FirstAtOrAfter(50), 0u);
    EXPECT_EQ(grid.FirstAtOrAfter(51), 1u);
    EXPECT_EQ(grid.FirstAtOrAfter(150), 1u);
    EXPECT_EQ(grid.TimeOf(3), 350u);
}

} // namespace

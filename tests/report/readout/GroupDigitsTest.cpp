// SPDX-License-Identifier: MIT
#include "report/readout/GroupDigits.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Runs GroupDigits over a table of group sizes and texts; both suites below feed the one test
// body, so a new case is just a new row.
struct GroupCase {
    int32_t GroupSize;
    const char* Text;
    const char* Expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of GroupCase.
void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.GroupSize << " \"" << c.Text << '"';
}

class GroupDigitsTest : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupDigitsTest, CutsGroupsFromTheRight)
{
    const GroupCase& c = GetParam();
    EXPECT_EQ(GroupDigits(c.GroupSize, c.Text), c.Expected);
}

// A minus sign takes a place like a digit: "-1234" cuts into "-1" and "234", while "-123456" fills
// two groups and leaves the sign alone before a space.
INSTANTIATE_TEST_SUITE_P(ByThrees, GroupDigitsTest,
                         testing::Values(GroupCase{3, "", ""}, GroupCase{3, "7", "7"},
                                         GroupCase{3, "123", "123"}, GroupCase{3, "1234", "1 234"},
                                         GroupCase{3, "200000", "200 000"},
                                         GroupCase{3, "1234567", "1 234 567"},
                                         GroupCase{3, "12288000000", "12 288 000 000"},
                                         GroupCase{3, "-1234", "-1 234"},
                                         GroupCase{3, "-123456", "- 123 456"}));

// A text exactly one group long, "1234" by 4, gets no leading space.
INSTANTIATE_TEST_SUITE_P(OtherSizes, GroupDigitsTest,
                         testing::Values(GroupCase{1, "123", "1 2 3"},
                                         GroupCase{2, "12345", "1 23 45"},
                                         GroupCase{4, "1234", "1234"},
                                         GroupCase{4, "123456789", "1 2345 6789"},
                                         // Below 1 behaves as 1 rather than looping for ever.
                                         GroupCase{0, "123", "1 2 3"}, GroupCase{-5, "12", "1 2"}));

} // namespace

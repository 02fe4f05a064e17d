// SPDX-License-Identifier: MIT
// The run table as the readers of other formats build it: runs joined and
// kept apart, counts of every size read back, and the loader's limit checked
// before a run is added.
#include "pattern/RunTable.h"

#include "PatternTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Appended {
    uint16_t Word;
    uint64_t Count;
};

struct RunCase {
    const char* Name;
    std::vector<Appended> Appends;
    std::vector<WordRun> Runs;
};

class TryAppendCases : public testing::TestWithParam<RunCase> {};

TEST_P(TryAppendCases, ReadsBackTheRuns)
{
    RunTable table;
    uint64_t total = 0;
    for (const Appended& append : GetParam().Appends) {
        ASSERT_TRUE(table.TryAppend(append.Word, append.Count));
        total += append.Count;
    }
    EXPECT_EQ(RunList(table), GetParam().Runs);
    EXPECT_EQ(table.size(), total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TryAppendCases,
    testing::Values(RunCase{"Singles", {{1, 1}, {2, 1}, {1, 1}}, {{1, 1}, {2, 1}, {1, 1}}},
                    RunCase{"EqualWordsJoin", {{5, 1}, {5, 1}, {5, 3}, {6, 1}}, {{5, 5}, {6, 1}}},
                    // A count whose halves look like words: 0x00050005 after word 5.
                    RunCase{"CountHalvesLikeWords",
                            {{5, 0x50005}, {5, 0}, {0, 1}, {5, 1}},
                            {{5, 0x50005}, {0, 1}, {5, 1}}},
                    RunCase{"LongRunThenSingle",
                            {{0xFFFF, 70000}, {0xFFFE, 1}, {0xFFFE, 1}, {7, 2}},
                            {{0xFFFF, 70000}, {0xFFFE, 2}, {7, 2}}},
                    RunCase{"Limit",
                            {{1, kMostPatternWords - 1}, {2, 1}},
                            {{1, uint32_t(kMostPatternWords - 1)}, {2, 1}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RunTableTryAppend, RefusesToPassTheLoadersLimitAndStaysAsItWas)
{
    RunTable table;
    ASSERT_TRUE(table.TryAppend(1, kMostPatternWords - 2));
    EXPECT_FALSE(table.TryAppend(2, 3));
    EXPECT_FALSE(table.TryAppend(1, uint64_t{1} << 40));
    EXPECT_EQ(table.size(), kMostPatternWords - 2);
    ASSERT_TRUE(table.TryAppend(1, 2));
    EXPECT_FALSE(table.TryAppend(1, 1));
    EXPECT_EQ(RunList(table), (std::vector<WordRun>{{1, uint32_t(kMostPatternWords)}}));
}

} // namespace

// SPDX-License-Identifier: MIT
// The run table: runs joined and kept apart, counts of every size read back,
// and the loader's limit checked before a run is added.
#include "interchange/ImportedRuns.h"

#include <gtest/gtest.h>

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

class ImportedRunsCases : public testing::TestWithParam<RunCase> {};

TEST_P(ImportedRunsCases, ReadsBackTheRuns)
{
    ImportedRuns table;
    uint64_t total = 0;
    for (const Appended& append : GetParam().Appends) {
        ASSERT_TRUE(table.Append(append.Word, append.Count));
        total += append.Count;
    }
    EXPECT_EQ(table.Runs(), GetParam().Runs);
    EXPECT_EQ(table.Words(), total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportedRunsCases,
    testing::Values(
        RunCase{"Singles", {{1, 1}, {2, 1}, {1, 1}}, {{1, 1}, {2, 1}, {1, 1}}},
        RunCase{"EqualWordsJoin", {{5, 1}, {5, 1}, {5, 3}, {6, 1}}, {{5, 5}, {6, 1}}},
        // A count whose halves look like words: 0x00050005 after word 5.
        RunCase{"CountHalvesLikeWords",
                {{5, 0x50005}, {5, 0}, {0, 1}, {5, 1}},
                {{5, 0x50005}, {0, 1}, {5, 1}}},
        RunCase{"LongRunThenSingle",
                {{0xFFFF, 70000}, {0xFFFE, 1}, {0xFFFE, 1}, {7, 2}},
                {{0xFFFF, 70000}, {0xFFFE, 2}, {7, 2}}},
        RunCase{"Limit", {{1, kMostWords - 1}, {2, 1}}, {{1, uint32_t(kMostWords - 1)}, {2, 1}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ImportedRuns, RefusesToPassTheLoadersLimitAndStaysAsItWas)
{
    ImportedRuns table;
    ASSERT_TRUE(table.Append(1, kMostWords - 2));
    EXPECT_FALSE(table.Append(2, 3));
    EXPECT_FALSE(table.Append(1, uint64_t{1} << 40));
    EXPECT_EQ(table.Words(), kMostWords - 2);
    ASSERT_TRUE(table.Append(1, 2));
    EXPECT_FALSE(table.Append(1, 1));
    EXPECT_EQ(table.Runs(), (std::vector<WordRun>{{1, uint32_t(kMostWords)}}));
}

} // namespace

// SPDX-License-Identifier: MIT
// The run table's own storage: runs written into its room and taken in
// place, and the table copied and moved as a value.
#include "pattern/RunTable.h"

#include "PatternTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct RoomCase {
    const char* name;
    std::vector<WordRun> before;  // appended first
    std::vector<WordRun> written; // then written into the room
    std::vector<WordRun> after;
};

// Taken in place: the first joins the last run when it holds the same word,
// the others follow it unmoved or one place down.
TEST(RunTableRoom, TakesRunsWrittenInPlace)
{
    const std::vector<RoomCase> cases = {
        {"into an empty table", {}, {{1, 2}, {2, 1}}, {{1, 2}, {2, 1}}},
        {"after a different word", {{3, 1}}, {{1, 2}, {2, 1}}, {{3, 1}, {1, 2}, {2, 1}}},
        {"joining the last run", {{1, 4}}, {{1, 2}, {2, 1}, {3, 5}}, {{1, 6}, {2, 1}, {3, 5}}},
        {"only joining", {{7, 1}}, {{7, 9}}, {{7, 10}}},
        {"nothing", {{7, 1}}, {}, {{7, 1}}},
    };
    for (const RoomCase& c : cases) {
        RunTable table;
        table.Reserve(c.before.size() + c.written.size());
        for (const WordRun& run : c.before)
            table.Append(run.Word, run.Count);
        const std::span<WordRun> room = table.Room();
        ASSERT_GE(room.size(), c.written.size()) << c.name;
        size_t words = table.size();
        for (size_t i = 0; i < c.written.size(); ++i) {
            room[i] = c.written[i];
            words += c.written[i].Count;
        }
        table.TakeRoom(c.written.size(), words - table.size());
        EXPECT_EQ(RunList(table), c.after) << c.name;
        EXPECT_EQ(table.size(), words) << c.name;
    }
}

TEST(RunTableRoom, NoRoomBeforeReserving)
{
    RunTable table;
    EXPECT_TRUE(table.Room().empty());
    table.Reserve(3);
    EXPECT_GE(table.Room().size(), 3u);
    table.Append(5, 1);
    EXPECT_GE(table.Room().size(), 2u);
}

// Cleared, a table holds nothing and keeps its storage for the next runs,
// which join none of the runs it held.
TEST(RunTableRoom, ClearKeepsTheStorage)
{
    RunTable table;
    table.Reserve(4);
    table.Append(1, 2);
    table.Append(2, 1);
    const WordRun* const storage = table.Runs().data();
    table.Clear();
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(table.Runs().empty());
    EXPECT_EQ(table.Capacity(), 4u);
    EXPECT_EQ(table.Room().data(), storage);
    table.Append(1, 1);
    EXPECT_EQ(RunList(table), (std::vector<WordRun>{{1, 1}}));
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.Runs().data(), storage);
}

// A copy holds the same runs and words and lives on after the original
// changes; a moved-from table is empty and usable.
TEST(RunTableValue, CopiesAndMoves)
{
    RunTable table;
    table.Reserve(100);
    table.Append(1, 3);
    table.Append(2, 1);
    const std::vector<WordRun> runs = {{1, 3}, {2, 1}};

    RunTable copy(table);
    EXPECT_EQ(RunList(copy), runs);
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy, table);
    EXPECT_EQ(copy.HeapBytes(), runs.size() * sizeof(WordRun));
    table.Append(3, 1);
    EXPECT_EQ(RunList(copy), runs);
    EXPECT_NE(copy, table);

    RunTable assigned;
    assigned.Append(9, 9);
    assigned = copy;
    EXPECT_EQ(RunList(assigned), runs);
    EXPECT_EQ(assigned.size(), 4u);

    RunTable moved(std::move(copy));
    EXPECT_EQ(RunList(moved), runs);
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_TRUE(copy.Runs().empty());
    copy.Append(4, 2);
    EXPECT_EQ(RunList(copy), (std::vector<WordRun>{{4, 2}}));

    assigned = std::move(moved);
    EXPECT_EQ(RunList(assigned), runs);
    EXPECT_TRUE(moved.empty()); // NOLINT(bugprone-use-after-move)
}

// Appending beyond the room grows the table and keeps every run.
TEST(RunTableValue, GrowsPastItsRoom)
{
    RunTable table;
    std::vector<WordRun> runs;
    for (uint32_t i = 0; i < 1000; ++i) {
        table.Append(static_cast<uint16_t>(i), i % 3 + 1);
        runs.push_back({static_cast<uint16_t>(i), i % 3 + 1});
    }
    EXPECT_EQ(RunList(table), runs);
    table.DropLast(2); // the last run (1 word) and one of the 3 before it
    runs.pop_back();
    runs.back().Count -= 1;
    EXPECT_EQ(RunList(table), runs);
    table.ShrinkToFit();
    EXPECT_EQ(RunList(table), runs);
}

} // namespace

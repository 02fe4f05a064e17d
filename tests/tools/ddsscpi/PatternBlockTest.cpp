// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/PatternBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(PatternBlock, ReadsWordsInEitherByteOrder)
{
    const std::string bytes("\x12\x34\xAB\xCD\xAB\xCD", 6);
    const auto normal = WordsOfBlock(bytes, false);
    const auto swapped = WordsOfBlock(bytes, true);
    EXPECT_EQ(std::get<RunTable>(normal).Expand(), (PatternTable{0x1234, 0xABCD, 0xABCD}));
    EXPECT_EQ(std::get<RunTable>(swapped).Expand(), (PatternTable{0x3412, 0xCDAB, 0xCDAB}));
    EXPECT_EQ(std::get<RunTable>(normal).Runs().size(), 2u);
}

TEST(PatternBlock, RefusesAnOddByte)
{
    const auto odd = WordsOfBlock(std::string("\x01\x02\x03", 3), false);
    EXPECT_EQ(std::get<scpi::Error>(odd).Code, scpi::InvalidBlockData);
}

TEST(PatternBlock, AnEmptyBlockIsAnEmptyTable)
{
    EXPECT_TRUE(std::get<RunTable>(WordsOfBlock("", false)).empty());
}

std::string BlockOf(const std::vector<uint16_t>& words, bool swapped)
{
    std::string bytes;
    for (const uint16_t word : words) {
        const char high = char(word >> 8);
        const char low = char(word & 0xFF);
        bytes += swapped ? low : high;
        bytes += swapped ? high : low;
    }
    return bytes;
}

// Runs of these lengths, each of the next word.
std::vector<uint16_t> RunsOf(std::initializer_list<size_t> lengths)
{
    std::vector<uint16_t> words;
    uint16_t word = 0x0100;
    for (const size_t length : lengths) {
        words.insert(words.end(), length, word);
        word = uint16_t(word * 7 + 0x0301);
    }
    return words;
}

std::vector<uint16_t> Distinct(size_t count)
{
    std::vector<uint16_t> words;
    for (size_t i = 0; i < count; ++i)
        words.push_back(uint16_t(i * 2654435761u));
    return words;
}

struct StoreCase {
    const char* name;
    std::vector<uint16_t> words;
};

// The block's runs are those of its words one by one, in either byte order,
// into a table of any storage before: none, too small for the runs, enough
// for the runs but not the words, enough for the words. Storage that holds
// the runs is written over, not allocated anew.
TEST(PatternBlock, StoresTheRunsOfItsWordsWhateverTheTableHeld)
{
    const std::vector<StoreCase> cases = {
        {"one word", {0xBEEF}},
        {"distinct words", Distinct(101)},
        {"one long run", RunsOf({1003})},
        {"runs of every length around four words", RunsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 1})},
        {"a long run last", RunsOf({1, 1, 37})},
        {"a long run first", RunsOf({41, 1, 1})},
        {"words equal in one byte order only", {0x1234, 0x3412, 0x3412, 0x1234, 0x0101, 0x0101}},
        {"short runs among long ones", RunsOf({1, 64, 2, 1, 1, 99, 3, 5, 1, 1, 1, 1, 1, 20})},
    };
    for (const StoreCase& c : cases) {
        const RunTable expected{std::span<const uint16_t>(c.words)};
        const size_t runs = expected.Runs().size();
        for (const size_t capacity : {size_t{0}, runs - 1, runs, c.words.size()}) {
            for (const bool swapped : {false, true}) {
                RunTable table;
                table.Reserve(capacity);
                for (size_t i = 0; i < capacity; ++i)
                    table.Append(uint16_t(i), 1);
                const WordRun* const storage = table.Runs().data();
                const std::string bytes = BlockOf(c.words, swapped);
                const std::string label = std::string(c.name) + ", storage for "
                                          + std::to_string(capacity) + " runs"
                                          + (swapped ? ", swapped" : "");
                EXPECT_EQ(StoreBlock(table, bytes, swapped), std::nullopt) << label;
                EXPECT_EQ(table, expected) << label;
                EXPECT_EQ(table.size(), c.words.size()) << label;
                // Kept unless the runs leave most of it empty (as below).
                const bool kept = capacity >= runs && 2 * runs >= capacity;
                EXPECT_EQ(table.Runs().data() == storage, kept) << label;
            }
        }
    }
}

// A table written over keeps its storage only while the runs fill half of
// it, as a table built anew holds no more than its runs.
TEST(PatternBlock, GivesBackStorageTheNewRunsLeaveMostlyEmpty)
{
    RunTable table = std::get<RunTable>(WordsOfBlock(BlockOf(Distinct(1000), false), false));
    ASSERT_EQ(table.Capacity(), 1000u);
    ASSERT_EQ(StoreBlock(table, BlockOf(Distinct(600), false), false), std::nullopt);
    EXPECT_EQ(table.Capacity(), 1000u);
    ASSERT_EQ(StoreBlock(table, BlockOf(RunsOf({500, 500}), false), false), std::nullopt);
    EXPECT_EQ(table.Runs().size(), 2u);
    EXPECT_EQ(table.Capacity(), 2u);
}

// A block refused leaves the table as it was, storage and all.
TEST(PatternBlock, ARefusedBlockLeavesTheTable)
{
    RunTable table = std::get<RunTable>(WordsOfBlock(BlockOf(Distinct(50), false), false));
    const RunTable before = table;
    const WordRun* const storage = table.Runs().data();
    const std::optional<scpi::Error> refusal = StoreBlock(table, std::string(7, '\x01'), false);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Code, scpi::InvalidBlockData);
    EXPECT_EQ(table, before);
    EXPECT_EQ(table.size(), 50u);
    EXPECT_EQ(table.Runs().data(), storage);
}

} // namespace

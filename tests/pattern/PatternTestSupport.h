// SPDX-License-Identifier: MIT
// Helpers shared by the tests of pattern tables: the loader's, the
// writer's and those of the tools that make tables.
#pragma once

#include "pattern/Pattern.h"
#include "pattern/PatternError.h"
#include "pattern/RunTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

inline const std::string kRange = "Range check error";

// A table written as runs of (word, repeat).
inline PatternTable Runs(std::initializer_list<std::pair<uint16_t, size_t>> runs)
{
    PatternTable table;
    for (const auto& [word, repeat] : runs)
        table.insert(table.end(), repeat, word);
    return table;
}

// How many runs of equal words the table holds.
inline size_t CountRuns(const PatternTable& words)
{
    size_t runs = 0;
    for (size_t i = 0; i < words.size(); ++i)
        if (i == 0 || words[i] != words[i - 1])
            ++runs;
    return runs;
}

// The runs of a table, to compare with the runs expected.
inline std::vector<WordRun> RunList(const RunTable& table)
{
    return {table.Runs().begin(), table.Runs().end()};
}

// The words of the numbered lines of long test files: neighbours differ.
inline uint16_t Numbered(size_t i)
{
    return static_cast<uint16_t>(i * 40503u);
}

// A word as a line's four upper-case hex digits.
inline std::string Hex(uint16_t word)
{
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", word);
    return digits;
}

// Runs load(), expecting it to throw a PatternError with `error`, or to
// succeed when `error` is empty.
template <typename Load>
void ExpectLoadOutcome(Load load, const std::string& error)
{
    try {
        load();
        EXPECT_EQ(error, "") << "no error raised";
    } catch (const PatternError& e) {
        EXPECT_EQ(std::string(e.what()), error);
    }
}

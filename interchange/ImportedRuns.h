// SPDX-License-Identifier: MIT
// A pattern table built from another format, held as runs of equal words.
//
// Compact so that the memory follows the table, not the input: a run of one
// word takes one 16-bit cell, a longer run four (the word twice, then its
// count in two cells; adjacent runs never share a word, so a word written
// twice can only start a count). In the worst case (raw words in runs of
// two) that is the input's size; cells live in a deque, which grows in
// blocks instead of doubling.
#pragma once

#include "pattern/Pattern.h"
#include "pattern/WordRun.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The loader's limit: a table holds fewer than 2^30 words.
inline constexpr uint64_t kMostWords = kMostPatternWords;

// Any thread: why a table was refused for its length, as every reader says it.
std::string TooLongMessage();

// Any thread, one object per table.
class ImportedRuns {
public:
    // Adds `count` words equal to `word` after the table's end, joining them
    // to the last run when it holds the same word. Returns false, leaving the
    // table as it was, when the table would exceed kMostWords.
    [[nodiscard]] bool Append(uint16_t word, uint64_t count = 1);

    uint64_t Words() const { return Total; }
    bool Empty() const { return Total == 0; }

    // Each run in order, adjacent runs holding different words.
    void ForEachRun(const std::function<void(const WordRun&)>& visit) const;
    std::vector<WordRun> Runs() const;

private:
    void Flush();

    std::deque<uint16_t> Cells;
    bool HasPending = false;
    WordRun Pending;
    uint64_t Total = 0;
};

// SPDX-License-Identifier: MIT
// What the words of one pixel column hold, found from the table's runs: a
// column costs a binary search and the runs it meets, never its words, so a
// table of 2^30 - 1 words in one run draws as fast as a short one. Plain C++.
#pragma once

#include "pattern/RunIndex.h"
#include "pattern/RunTable.h"
#include "timing/ColumnGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The span of some words' values and, bit by bit, whether they are 1 in some
// or in every word. Any thread.
struct ColumnSpan {
    uint16_t Low = 0;
    uint16_t High = 0;
    uint16_t AnyOne = 0; // bits that are 1 in some word
    uint16_t AllOne = 0; // bits that are 1 in every word

    explicit ColumnSpan(uint16_t word) : Low(word), High(word), AnyOne(word), AllOne(word) {}
    void Add(uint16_t word)
    {
        Low = std::min(Low, word);
        High = std::max(High, word);
        AnyOne |= word;
        AllOne &= word;
    }
    void Add(const ColumnSpan& other)
    {
        Low = std::min(Low, other.Low);
        High = std::max(High, other.High);
        AnyOne |= other.AnyOne;
        AllOne &= other.AllOne;
    }
};

// A lane's level over a span of words: low throughout, high throughout, or
// both (the bit changes within the span).
enum class LaneLevel { Low, High, Both };

// Any thread: bit `bit` (0 to 15) over the span.
inline LaneLevel LevelOf(const ColumnSpan& span, int bit)
{
    if ((span.AllOne >> bit) & 1)
        return LaneLevel::High;
    return ((span.AnyOne >> bit) & 1) ? LaneLevel::Both : LaneLevel::Low;
}

// Any thread: the words [begin, end) of the table (begin < end <= size()),
// found from their runs alone.
inline ColumnSpan SpanOf(const RunTable& table, const RunIndex& index, size_t begin, size_t end)
{
    const auto runs = table.Runs();
    size_t run = index.RunOf(begin);
    ColumnSpan span(runs[run].Word);
    while (index.RunEnd(run) < end)
        span.Add(runs[++run].Word);
    return span;
}

// The thread that draws. Calls draw(column, span) for each of `columns`
// columns of the grid, which begin within the table (the last may reach
// beyond its end: it holds the table's words). Each span takes in the last
// word of the column before too (the first column its own first word), so
// that a step between two columns is drawn as well.
template <typename Draw>
void ForEachColumn(const RunTable& table, const RunIndex& index, const ColumnGrid& grid,
                   size_t columns, Draw draw)
{
    uint16_t last = index.WordAt(grid.BeginWord(0));
    for (size_t column = 0; column < columns; ++column) {
        const size_t begin = grid.BeginWord(column);
        const size_t end = std::min(grid.EndWord(column), table.size());
        ColumnSpan span(last);
        span.Add(SpanOf(table, index, begin, end));
        last = index.WordAt(end - 1);
        draw(column, span);
    }
}

// SPDX-License-Identifier: MIT
// The pixel columns both pictures of a pattern table share: which words fall
// into a column, what they hold, and where a word boundary lies. Plain C++.
#pragma once

#include "pattern/RunIndex.h"
#include "pattern/RunTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The words [First, First + Count) of the table.
struct PreviewRange {
    size_t First = 0;
    size_t Count = 0;
};

// What the words of one pixel column hold, the last word of the column before
// included, so that steps between columns are drawn as well. Any thread.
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
};

// The thread that draws. Calls draw(column, span) for each of `columns`
// columns spread over the range (Count above 0). A column costs the runs it
// meets, not its words.
template <typename Draw>
void ForEachColumn(const RunTable& words, const RunIndex& index, PreviewRange range, size_t columns,
                   Draw draw)
{
    const auto runs = words.Runs();
    uint16_t last = index.WordAt(range.First);
    for (size_t column = 0; column < columns; ++column) {
        // The words whose span [i, i + 1) meets the column's span
        // [column, column + 1) * Count / columns.
        const size_t begin = range.First + column * range.Count / columns;
        const size_t end = range.First + ((column + 1) * range.Count + columns - 1) / columns;
        ColumnSpan span(last);
        if (begin < end)
            for (size_t run = index.RunOf(begin);; ++run) {
                span.Add(runs[run].Word);
                if (index.RunEnd(run) >= end)
                    break;
            }
        last = index.WordAt(end - 1);
        draw(column, span);
    }
}

// Any thread: the column, from 0, where word `word` of the range begins
// (the last column for the range's end).
inline int ColumnOfBoundary(PreviewRange range, size_t word, int columns)
{
    const auto offset =
        static_cast<int>((word - range.First) * static_cast<size_t>(columns) / range.Count);
    return std::min(offset, columns - 1);
}

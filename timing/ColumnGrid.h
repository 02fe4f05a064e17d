// SPDX-License-Identifier: MIT
// How words fall into pixel columns, at any scale: `Words` words to every
// `Columns` columns, an exact fraction, so that a long table shows no drift
// and a short one can give a word several columns. Plain C++.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Column c of the grid (from 0, the first column drawn) covers the words
// whose span [i, i + 1) meets [(FirstColumn + c) * Words / Columns,
// (FirstColumn + c + 1) * Words / Columns), counted from word Origin.
// Words and Columns at least 1. Any thread.
struct ColumnGrid {
    size_t Origin = 0;
    uint64_t Words = 1;
    uint64_t Columns = 1;
    uint64_t FirstColumn = 0;

    // The first word that meets column `column`.
    size_t BeginWord(uint64_t column) const
    {
        return Origin + static_cast<size_t>(Scaled(FirstColumn + column, Words, Columns, false));
    }
    // One past the last word that meets column `column`.
    size_t EndWord(uint64_t column) const
    {
        return Origin + static_cast<size_t>(Scaled(FirstColumn + column + 1, Words, Columns, true));
    }
    // The column (from the first drawn, negative before it) where `word`
    // (at least Origin) begins.
    int64_t ColumnOf(size_t word) const
    {
        return static_cast<int64_t>(Scaled(word - Origin, Columns, Words, false))
               - static_cast<int64_t>(FirstColumn);
    }

    // value * times / by, rounded down or up; exact for any table and scale.
    static uint64_t Scaled(uint64_t value, uint64_t times, uint64_t by, bool up)
    {
        const unsigned __int128 product = static_cast<unsigned __int128>(value) * times;
        return static_cast<uint64_t>((product + (up ? by - 1 : 0)) / by);
    }
};

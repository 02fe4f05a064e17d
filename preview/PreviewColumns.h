// SPDX-License-Identifier: MIT
// The pixel columns both pictures of a pattern table share: a range of words
// spread over the picture's columns, as a grid of timing/ (which also finds
// what each column holds, from the runs). Plain C++.
#pragma once

#include "timing/ColumnGrid.h"
#include "timing/ColumnSpan.h"

#include <algorithm>
#include <cstddef>

// The words [First, First + Count) of the table.
struct PreviewRange {
    size_t First = 0;
    size_t Count = 0;
};

// Any thread: the grid that spreads the range (Count above 0) over `columns`
// columns.
inline ColumnGrid GridOf(PreviewRange range, size_t columns)
{
    return {range.First, range.Count, columns, 0};
}

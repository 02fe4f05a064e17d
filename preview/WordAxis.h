// SPDX-License-Identifier: MIT
// The x axis of the pattern pictures: word numbers at round steps.
#pragma once

#include "plot/PlotPainter.h"
#include "timing/ColumnGrid.h"

#include <QRect>

#include <functional>
#include <initializer_list>

// The thread that draws. Grid lines down the areas and labelled ticks below
// axisBottom at word boundaries of a round step, about one per 90 columns,
// for the words of the grid's `columns` columns (starting at x `left`) up
// to `endWord`; `tick(word, x)` is then called for each tick, for labels of
// its own.
void DrawWordAxis(plot::PlotPainter& plot, const ColumnGrid& grid, size_t endWord, int left,
                  int columns, std::initializer_list<QRect> areas, int axisBottom,
                  const std::function<void(size_t word, int x)>& tick = {});

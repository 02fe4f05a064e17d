// SPDX-License-Identifier: MIT
// The x axis of the pattern pictures: word numbers at round steps.
#pragma once

#include "plot/PlotPainter.h"
#include "preview/PreviewColumns.h"

#include <QRect>

#include <functional>
#include <initializer_list>

// The thread that draws. Grid lines down the areas and labelled ticks below
// axisBottom at word boundaries of a round step, about one per 90 columns
// (the plots' columns start at `left`); `tick(word, x)` is then called for
// each tick, for labels of its own.
void DrawWordAxis(plot::PlotPainter& plot, PreviewRange range, int left, int columns,
                  std::initializer_list<QRect> areas, int axisBottom,
                  const std::function<void(size_t word, int x)>& tick = {});

// SPDX-License-Identifier: MIT
#include "preview/WordAxis.h"

#include <algorithm>

namespace {

// About one word label per this many pixels.
constexpr int kPixelsPerTick = 90;

} // namespace

void DrawWordAxis(plot::PlotPainter& plot, const ColumnGrid& grid, size_t endWord, int left,
                  int columns, std::initializer_list<QRect> areas, int axisBottom,
                  const std::function<void(size_t word, int x)>& tick)
{
    // The words whose boundaries lie within the columns.
    const size_t first =
        grid.Origin + ColumnGrid::Scaled(grid.FirstColumn, grid.Words, grid.Columns, true);
    const size_t end =
        std::min(endWord, grid.Origin
                              + ColumnGrid::Scaled(grid.FirstColumn + uint64_t(columns), grid.Words,
                                                   grid.Columns, false));
    // Both are unsigned: without the test, an end before first would wrap to a huge count.
    const size_t count = end > first ? end - first : 0;
    // Dividing by at least 2 and asking for at least 1 keeps narrow plots and short ranges valid:
    // 900 columns and 30720 words ask for a step near 3072.
    const size_t step =
        plot::NiceStep(std::max<size_t>(1, count / std::max(2, columns / kPixelsPerTick)));
    // Rounds first up to a multiple of the step: 130 with a step of 50 starts at 150.
    for (size_t word = (first + step - 1) / step * step; word <= end; word += step) {
        // The boundary at end can fall just past the last column; the clamp keeps its tick inside.
        const int x = left + int(std::clamp<int64_t>(grid.ColumnOf(word), 0, columns - 1));
        if (word != first && word != end)
            for (const QRect& area : areas)
                plot.VerticalGrid(area, x);
        plot.AxisTick(x, axisBottom, QString::number(word));
        if (tick)
            tick(word, x);
    }
    plot.AxisName(axisBottom, QStringLiteral("word"));
}

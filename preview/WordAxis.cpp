// SPDX-License-Identifier: MIT
#include "preview/WordAxis.h"

#include <algorithm>

namespace {

// About one word label per this many pixels.
constexpr int kPixelsPerTick = 90;

} // namespace

void DrawWordAxis(plot::PlotPainter& plot, PreviewRange range, int left, int columns,
                  std::initializer_list<QRect> areas, int axisBottom,
                  const std::function<void(size_t word, int x)>& tick)
{
    // 944 columns aim for 10 labels: 1125 words give 112, rounded up to a step of 200.
    const size_t step =
        plot::NiceStep(std::max<size_t>(1, range.Count / std::max(2, columns / kPixelsPerTick)));
    const size_t end = range.First + range.Count;
    // Rounds First up to a multiple of the step, so that labels are round word numbers of the
    // table: 250 with step 100 starts at 300. The range's end can be labelled too.
    for (size_t word = (range.First + step - 1) / step * step; word <= end; word += step) {
        const int x = left + ColumnOfBoundary(range, word, columns);
        // The plot's edges keep their tick but need no grid line.
        if (word != range.First && word != end)
            for (const QRect& area : areas)
                plot.VerticalGrid(area, x);
        plot.AxisTick(x, axisBottom, QString::number(word));
        if (tick)
            tick(word, x);
    }
    plot.AxisName(axisBottom, QStringLiteral("word"));
}

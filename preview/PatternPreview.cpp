// SPDX-License-Identifier: MIT
#include "preview/PatternPreview.h"

#include "pattern/RunIndex.h"
#include "plot/PlotPainter.h"
#include "preview/LaneColumn.h"
#include "preview/WordAxis.h"

#include <algorithm>
#include <cstdint>

namespace {

// Draws a range of a pattern table into an image in layers: background, title, frames and grid
// lines, word axis, then the traces. RenderPreview makes one PreviewLayout and one ColumnGrid and
// hands both to the drawing functions, so that labels, ticks and trace pixels agree on rows and
// columns. The traces come last because they have to cover the grid lines.
constexpr unsigned kTopCode = 0xFFFF;
constexpr int kLeftMargin = plot::LeftMargin;
constexpr int kRightMargin = plot::RightMargin;
constexpr int kTitleBand = plot::TitleBand;
constexpr int kAxisBand = 40;
constexpr int kGap = 12;

} // namespace

PreviewLayout::PreviewLayout(QSize size)
{
    const int available = size.height() - kTitleBand - kAxisBand - kGap;
    // With 500 rows available the analog plot gets 200 and each of the 16 lanes 300 / 16 = 18; the
    // 12 rows lost to the integer division stay empty below D0.
    const int analogHeight = available * 2 / 5;
    AnalogArea =
        QRect(kLeftMargin, kTitleBand, size.width() - kLeftMargin - kRightMargin, analogHeight);
    // QRect::bottom() is the last row inside the rectangle, so the + 1 steps out of the plot
    // before the gap.
    LanesTop = AnalogArea.bottom() + 1 + kGap;
    LaneHeight = (available - analogHeight) / kPortBits;
}

QRect PreviewLayout::Lane(int bit) const
{
    return QRect(AnalogArea.left(), LanesTop + (kPortBits - 1 - bit) * LaneHeight,
                 AnalogArea.width(), LaneHeight);
}

int PreviewLayout::ValueY(unsigned value) const
{
    // Code 0 lands on the bottom row and FFFF on the top one; adding half of kTopCode rounds to
    // the nearest row. In a plot 201 rows high, 0x8000 gives (32768 * 200 + 32767) / 65535 = 100
    // rows above the bottom.
    const auto rows = static_cast<unsigned>(AnalogArea.height() - 1);
    return AnalogArea.bottom() - static_cast<int>((value * rows + kTopCode / 2) / kTopCode);
}

int PreviewLayout::HighY(int bit) const
{
    return Lane(bit).top() + 2;
}

int PreviewLayout::LowY(int bit) const
{
    return Lane(bit).bottom() - 2;
}

void DrawPreviewFrame(plot::PlotPainter& plot, const PreviewLayout& layout)
{
    const QRect analog = layout.Analog();
    plot.Frame(analog);
    // The bound lets value reach 0x10000, which min turns into FFFF, so the labels read 0000,
    // 4000, 8000, C000 and FFFF.
    for (unsigned value = 0; value <= kTopCode + 1; value += 0x4000) {
        const unsigned code = std::min(value, kTopCode);
        const int y = layout.ValueY(code);
        // The frame already marks the rows of the two end codes.
        if (code != 0 && code != kTopCode)
            plot.HorizontalGrid(analog, y);
        plot.ValueLabel(y, QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper());
    }
    for (int bit = 0; bit < kPortBits; ++bit) {
        const QRect lane = layout.Lane(bit);
        if (bit != 0)
            plot.HorizontalGrid(lane, lane.bottom());
        plot.Label(QRect(0, lane.top(), kLeftMargin - 6, lane.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("D%1").arg(bit));
    }
    plot.Frame(layout.Lane(kPortBits - 1).united(layout.Lane(0)));
}

void DrawPreviewAxis(plot::PlotPainter& plot, const PreviewLayout& layout, const ColumnGrid& grid,
                     size_t endWord)
{
    const QRect lanes = layout.Lane(kPortBits - 1).united(layout.Lane(0));
    DrawWordAxis(plot, grid, endWord, layout.Analog().left(), layout.Columns(),
                 {layout.Analog(), lanes}, lanes.bottom());
}

void DrawPreviewTraces(QPainter& painter, const PreviewLayout& layout, const RunTable& table,
                       const RunIndex& index, const ColumnGrid& grid, size_t columns)
{
    const int left = layout.Analog().left();
    const QColor analog = QColor::fromRgb(kAnalogTraceColour);
    ForEachColumn(table, index, grid, columns, [&](size_t column, const ColumnSpan& span) {
        const int x = left + static_cast<int>(column);
        const int high = layout.ValueY(span.High);
        // Rows grow downwards, so High gives the upper row. The + 1 counts both ends: rows 40 to
        // 45 fill 6 pixels, and a column of a single value still gets one.
        painter.fillRect(x, high, 1, layout.ValueY(span.Low) - high + 1, analog);
        DrawLaneColumn(painter, layout, x, span);
    });
}

QImage RenderPreview(const PatternTable& table, PreviewRange range, QSize size,
                     const QString& title)
{
    // The temporary RunTable lives until the call it is passed to has returned.
    return RenderPreview(RunTable(table), range, size, title);
}

QImage RenderPreview(const RunTable& table, PreviewRange range, QSize size, const QString& title)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill has to come before any drawing.
    image.fill(kPreviewBackground);
    const PreviewLayout layout(size);
    const ColumnGrid grid = GridOf(range, static_cast<size_t>(layout.Columns()));
    plot::PlotPainter plot(&image);
    plot.Title(QRect(kLeftMargin, 0, layout.Columns(), kTitleBand), title);
    DrawPreviewFrame(plot, layout);
    DrawPreviewAxis(plot, layout, grid, range.First + range.Count);
    DrawPreviewTraces(plot.Painter(), layout, table, RunIndex(table), grid, grid.Columns);
    return image;
}

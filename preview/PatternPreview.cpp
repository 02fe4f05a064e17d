// SPDX-License-Identifier: MIT
#include "preview/PatternPreview.h"

#include "pattern/RunIndex.h"
#include "plot/PlotPainter.h"
#include "preview/WordAxis.h"

#include <algorithm>
#include <cstdint>

namespace {

// Draws a table twice over the same columns: as an analog curve and, below it, as bit lanes.
// PreviewLayout turns codes and bits into rows; PreviewPainter asks it for positions, and Traces
// hands each column's span to DrawColumn, which draws both plots. RenderPreview draws the traces
// last, since the grid lines would otherwise cut through them.
constexpr unsigned kTopCode = 0xFFFF;
constexpr int kLeftMargin = plot::LeftMargin;
constexpr int kRightMargin = plot::RightMargin;
constexpr int kTitleBand = plot::TitleBand;
constexpr int kAxisBand = 40;
constexpr int kGap = 12;

class PreviewPainter {
public:
    PreviewPainter(QImage& image, const RunTable& table, PreviewRange range)
        : Layout(image.size()), Plot(&image), Words(table), Range(range)
    {
    }

    void Title(const QString& title)
    {
        Plot.Title(QRect(kLeftMargin, 0, Layout.Columns(), kTitleBand), title);
    }

    void ValueAxis()
    {
        const QRect analog = Layout.Analog();
        Plot.Frame(analog);
        // Five values: 0000, 4000, 8000, C000 and 10000, which the min brings back to FFFF. The
        // two ends lie on the plot's edge rows beside the frame and get no grid line.
        for (unsigned value = 0; value <= kTopCode + 1; value += 0x4000) {
            const unsigned code = std::min(value, kTopCode);
            const int y = Layout.ValueY(code);
            if (code != 0 && code != kTopCode)
                Plot.HorizontalGrid(analog, y);
            Plot.ValueLabel(y, QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper());
        }
    }

    void Lanes()
    {
        for (int bit = 0; bit < kPortBits; ++bit) {
            const QRect lane = Layout.Lane(bit);
            // D0 is the lowest lane here, so the line goes under each of the others; the frame
            // closes D0.
            if (bit != 0)
                Plot.HorizontalGrid(lane, lane.bottom());
            Plot.Label(QRect(0, lane.top(), kLeftMargin - 6, lane.height()),
                       Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("D%1").arg(bit));
        }
        Plot.Frame(Layout.Lane(kPortBits - 1).united(Layout.Lane(0)));
    }

    void WordAxis()
    {
        const QRect lanes = Layout.Lane(kPortBits - 1).united(Layout.Lane(0));
        // Two areas, so that the grid lines leave the gap between the plots clear.
        DrawWordAxis(Plot, Range, Layout.Analog().left(), Layout.Columns(),
                     {Layout.Analog(), lanes}, lanes.bottom());
    }

    void Traces()
    {
        const int left = Layout.Analog().left();
        ForEachColumn(Words, Index, Range, static_cast<size_t>(Layout.Columns()),
                      [&](size_t column, const ColumnSpan& span) {
                          DrawColumn(left + static_cast<int>(column), span);
                      });
    }

private:
    void DrawColumn(int x, const ColumnSpan& span)
    {
        // Rows grow downwards, so the highest value is the top of the bar; the + 1 keeps one pixel
        // when High equals Low.
        const int high = Layout.ValueY(span.High);
        Plot.Painter().fillRect(x, high, 1, Layout.ValueY(span.Low) - high + 1,
                                QColor::fromRgb(kAnalogTraceColour));
        for (int bit = 0; bit < kPortBits; ++bit) {
            const bool one = (span.AnyOne >> bit) & 1;
            const bool zero = !((span.AllOne >> bit) & 1);
            const int top = one ? Layout.HighY(bit) : Layout.LowY(bit);
            const int bottom = zero ? Layout.LowY(bit) : Layout.HighY(bit);
            Plot.Painter().fillRect(x, top, 1, bottom - top + 1, QColor::fromRgb(kLaneTraceColour));
        }
    }

    PreviewLayout Layout;
    plot::PlotPainter Plot;
    const RunTable& Words;
    // Reads Words as it is built, so Words must be declared first.
    const RunIndex Index{Words};
    PreviewRange Range;
};

} // namespace

PreviewLayout::PreviewLayout(QSize size)
{
    // A height of 640 leaves 560: 224 rows for the analog plot, 28 to 251, then lanes of 21 rows
    // from 264 to 599, with the axis band beneath.
    const int available = size.height() - kTitleBand - kAxisBand - kGap;
    const int analogHeight = available * 2 / 5;
    AnalogArea =
        QRect(kLeftMargin, kTitleBand, size.width() - kLeftMargin - kRightMargin, analogHeight);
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
    const auto rows = static_cast<unsigned>(AnalogArea.height() - 1);
    // Adding half the divisor rounds to the nearest row: with 224 rows, code 8000 lies 112 rows
    // above the bottom, 0000 on the bottom row and FFFF on the top one.
    return AnalogArea.bottom() - static_cast<int>((value * rows + kTopCode / 2) / kTopCode);
}

int PreviewLayout::HighY(int bit) const
{
    return Lane(bit).top() + 2;
}

int PreviewLayout::LowY(int bit) const
{
    // Two rows up, clear of the grid line on the lane's last row.
    return Lane(bit).bottom() - 2;
}

QImage RenderPreview(const PatternTable& table, PreviewRange range, QSize size,
                     const QString& title)
{
    return RenderPreview(RunTable(table), range, size, title);
}

QImage RenderPreview(const RunTable& table, PreviewRange range, QSize size, const QString& title)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPreviewBackground);
    PreviewPainter painter(image, table, range);
    painter.Title(title);
    painter.ValueAxis();
    painter.Lanes();
    painter.WordAxis();
    painter.Traces();
    return image;
}

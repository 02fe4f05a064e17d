// SPDX-License-Identifier: MIT
#include "tools/preview/PatternPreview.h"

#include "pattern/RunIndex.h"

#include "tools/plot/PlotPainter.h"

#include <algorithm>
#include <cstdint>

namespace {

// Renders a range of a pattern's words as an image: an analog trace on top, sixteen bit lanes
// below, and a word axis under them. PreviewLayout turns the image size into rectangles and rows,
// and PreviewPainter draws with them. Each pixel column is reduced to a ColumnSpan, gathered from
// the table's runs through an index. Axes and grid are drawn before the traces, which therefore
// lie on top. The range must hold at least one word, since positions are divided by its count.
constexpr int kBits = 16;
constexpr unsigned kTopCode = 0xFFFF;
constexpr int kLeftMargin = plot::LeftMargin;
constexpr int kRightMargin = plot::RightMargin;
constexpr int kTitleBand = plot::TitleBand;
constexpr int kAxisBand = 40;
constexpr int kGap = 12;
// About one word label per this many pixels.
constexpr int kPixelsPerTick = 90;

// What the words of one pixel column hold, the last word of the column before
// included, so that steps between columns are drawn as well.
struct ColumnSpan {
    uint16_t Low = 0;
    uint16_t High = 0;
    uint16_t AnyOne = 0; // bits that are 1 in some word
    uint16_t AllOne = 0; // bits that are 1 in every word

    // Starting from a real word makes all four fields valid at once, with no special case for an
    // empty span.
    explicit ColumnSpan(uint16_t word) : Low(word), High(word), AnyOne(word), AllOne(word) {}
    void Add(uint16_t word)
    {
        Low = std::min(Low, word);
        High = std::max(High, word);
        AnyOne |= word;
        AllOne &= word;
    }
};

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
        // Steps through 0, 4000, 8000, C000 and 10000 hexadecimal; the last is cut to FFFF so that
        // the top of the scale gets a label too.
        for (unsigned value = 0; value <= kTopCode + 1; value += 0x4000) {
            const unsigned code = std::min(value, kTopCode);
            const int y = Layout.ValueY(code);
            // The lowest and highest codes lie on the edge rows of the plot, next to the frame,
            // and need no grid line.
            if (code != 0 && code != kTopCode)
                Plot.HorizontalGrid(analog, y);
            Plot.ValueLabel(y, QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper());
        }
    }

    void Lanes()
    {
        for (int bit = 0; bit < kBits; ++bit) {
            const QRect lane = Layout.Lane(bit);
            if (bit != 0)
                Plot.HorizontalGrid(lane, lane.bottom());
            Plot.Label(QRect(0, lane.top(), kLeftMargin - 6, lane.height()),
                       Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("D%1").arg(bit));
        }
        // Bit 15 is the top lane and bit 0 the bottom one, so uniting the two covers all lanes.
        Plot.Frame(Layout.Lane(kBits - 1).united(Layout.Lane(0)));
    }

    // Grid lines and labels at word boundaries of a round step.
    void WordAxis()
    {
        // With 900 columns there is room for 10 labels; 30720 words then need a step of at least
        // 3072, which becomes 5000. The inner maximum avoids a division by zero in a narrow image,
        // the outer one a step of zero for a short range.
        const size_t step = plot::NiceStep(
            std::max<size_t>(1, Range.Count / std::max(2, Layout.Columns() / kPixelsPerTick)));
        const QRect lanes = Layout.Lane(kBits - 1).united(Layout.Lane(0));
        const size_t end = Range.First + Range.Count;
        // Rounds the first word up to a multiple of the step: 1200 with step 500 starts at 1500.
        // The end is included because it is a boundary, not a word.
        for (size_t word = (Range.First + step - 1) / step * step; word <= end; word += step) {
            const int x = XOfBoundary(word);
            if (word != Range.First && word != end)
                for (const QRect& area : {Layout.Analog(), lanes})
                    Plot.VerticalGrid(area, x);
            Plot.AxisTick(x, lanes.bottom(), QString::number(word));
        }
        Plot.AxisName(lanes.bottom(), QStringLiteral("word"));
    }

    void Traces()
    {
        const size_t columns = static_cast<size_t>(Layout.Columns());
        const int left = Layout.Analog().left();
        // The first column has no predecessor in the range, so it starts from its own first word
        // and shows no step.
        uint16_t last = Index.WordAt(Range.First);
        for (size_t column = 0; column < columns; ++column) {
            // The words whose span [i, i + 1) meets the column's span
            // [column, column + 1) * Count / columns.
            const size_t begin = column * Range.Count / columns;
            // Rounded up, while begin is rounded down, so a column has at least one word even when
            // there are more columns than words. For 10 words in 4 columns, column 0 takes words 0
            // to 2 and column 1 takes 2 to 4.
            const size_t end = ((column + 1) * Range.Count + columns - 1) / columns;
            // Must use the previous column's last word before it is replaced below; otherwise a
            // step between two columns would leave a gap in the trace.
            ColumnSpan span(last);
            AddRuns(span, Range.First + begin, Range.First + end);
            last = Index.WordAt(Range.First + end - 1);
            DrawColumn(left + static_cast<int>(column), span);
        }
    }

private:
    // The words [from, to) into the span, a run at a time: a column costs
    // the runs it meets, not its words.
    void AddRuns(ColumnSpan& span, size_t from, size_t to) const
    {
        if (from >= to)
            return;
        const auto runs = Words.Runs();
        // Only the first run is looked up; the following ones are taken in order until one reaches
        // the end of the column.
        for (size_t run = Index.RunOf(from);; ++run) {
            span.Add(runs[run].Word);
            if (Index.RunEnd(run) >= to)
                return;
        }
    }

    void DrawColumn(int x, const ColumnSpan& span)
    {
        // Rows grow downwards, so the highest value gives the top of the bar. The added 1 keeps a
        // constant value visible as one pixel.
        const int high = Layout.ValueY(span.High);
        Plot.Painter().fillRect(x, high, 1, Layout.ValueY(span.Low) - high + 1,
                                QColor::fromRgb(kAnalogTraceColour));
        for (int bit = 0; bit < kBits; ++bit) {
            // A bit that takes both values in the column is drawn from the high row to the low
            // row, as an edge. A constant bit gives top equal to bottom, a single pixel.
            const bool one = (span.AnyOne >> bit) & 1;
            const bool zero = !((span.AllOne >> bit) & 1);
            const int top = one ? Layout.HighY(bit) : Layout.LowY(bit);
            const int bottom = zero ? Layout.LowY(bit) : Layout.HighY(bit);
            Plot.Painter().fillRect(x, top, 1, bottom - top + 1, QColor::fromRgb(kLaneTraceColour));
        }
    }

    int XOfBoundary(size_t word) const
    {
        const auto columns = static_cast<size_t>(Layout.Columns());
        const auto offset = static_cast<int>((word - Range.First) * columns / Range.Count);
        // The boundary after the last word falls one column past the plot and is pulled back onto
        // the last column.
        return Layout.Analog().left() + std::min(offset, Layout.Columns() - 1);
    }

    PreviewLayout Layout;
    plot::PlotPainter Plot;
    // Only a reference: the table must outlive the painter.
    const RunTable& Words;
    // Built from Words, so it must stay declared after it; members are initialised in order of
    // declaration.
    const RunIndex Index{Words};
    PreviewRange Range;
};

} // namespace

PreviewLayout::PreviewLayout(QSize size)
{
    const int available = size.height() - kTitleBand - kAxisBand - kGap;
    // With 500 rows available the analog plot takes 200 and each lane 300 / 16 = 18. The 12 rows
    // left over stay unused below the lanes.
    const int analogHeight = available * 2 / 5;
    AnalogArea =
        QRect(kLeftMargin, kTitleBand, size.width() - kLeftMargin - kRightMargin, analogHeight);
    LanesTop = AnalogArea.bottom() + 1 + kGap;
    LaneHeight = (available - analogHeight) / kBits;
}

QRect PreviewLayout::Lane(int bit) const
{
    return QRect(AnalogArea.left(), LanesTop + (kBits - 1 - bit) * LaneHeight, AnalogArea.width(),
                 LaneHeight);
}

int PreviewLayout::ValueY(unsigned value) const
{
    const auto rows = static_cast<unsigned>(AnalogArea.height() - 1);
    // Adding half the divisor rounds to the nearest row. In a plot 201 rows high, 0 is the bottom
    // row, 0xFFFF is 200 rows up and 0x8000 is 100 rows up.
    return AnalogArea.bottom() - static_cast<int>((value * rows + kTopCode / 2) / kTopCode);
}

int PreviewLayout::HighY(int bit) const
{
    // The inset of two rows, matched in LowY, keeps the traces of neighbouring lanes apart.
    return Lane(bit).top() + 2;
}

int PreviewLayout::LowY(int bit) const
{
    return Lane(bit).bottom() - 2;
}

QImage RenderPreview(const PatternTable& table, PreviewRange range, QSize size,
                     const QString& title)
{
    // The temporary run table lives until the call has returned, long enough for the painter's
    // reference to it.
    return RenderPreview(RunTable(table), range, size, title);
}

QImage RenderPreview(const RunTable& table, PreviewRange range, QSize size, const QString& title)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before anything is
    // drawn.
    image.fill(kPreviewBackground);
    PreviewPainter painter(image, table, range);
    painter.Title(title);
    painter.ValueAxis();
    painter.Lanes();
    painter.WordAxis();
    painter.Traces();
    return image;
}

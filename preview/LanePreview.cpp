// SPDX-License-Identifier: MIT
#include "preview/LanePreview.h"

#include "preview/LaneColumn.h"
#include "preview/PatternPreview.h"
#include "preview/WordAxis.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws a range of pattern words as one lane per bit, and judges whether a range looks like
// separate bits at all. A layout derived from the image size fixes where lanes and labels go;
// frame, axis and traces are drawn separately from that same layout, so they must be given the
// same one to line up. Tables are handled as runs of equal words, and the overloads taking a
// pattern table convert it first.
constexpr int kWordBand = 40;
constexpr int kSecondsBand = 30;

// "12.5 ms": the time of a word at the clock, in a unit that suits the
// longest time drawn.
QString Seconds(double seconds, double longest, const QLocale& locale)
{
    struct Unit {
        double Scale;
        const char* Name;
    };
    static constexpr Unit kUnits[] = {{1, " s"}, {1e3, " ms"}, {1e6, " µs"}, {1e9, " ns"}};
    const Unit* unit = &kUnits[0];
    // Stops at the first unit in which the longest time reaches 1: for 0.0125 s, seconds give
    // 0.0125 and milliseconds 12.5, so " ms" is taken. Shorter times than 1 ns stay in the last
    // unit. Choosing by the longest keeps one unit along the whole axis.
    for (const Unit& candidate : kUnits) {
        unit = &candidate;
        if (longest * candidate.Scale >= 1)
            break;
    }
    return locale.toString(seconds * unit->Scale, 'g', 4) + QString::fromUtf8(unit->Name);
}

} // namespace

LaneLayout::LaneLayout(QSize size, bool seconds)
{
    const int band = kWordBand + (seconds ? kSecondsBand : 0);
    // Whole pixels per lane: a height of 400 with the seconds band leaves 400 - 28 - 70 = 302
    // rows, so 16 lanes get 18 each. The area is then 288 rows high, and the 14 left over stay
    // below it.
    LaneHeight = (size.height() - plot::TitleBand - band) / kPortBits;
    Area = QRect(plot::LeftMargin, plot::TitleBand,
                 size.width() - plot::LeftMargin - plot::RightMargin, LaneHeight * kPortBits);
}

QRect LaneLayout::Lane(int bit) const
{
    return QRect(Area.left(), Area.top() + bit * LaneHeight, Area.width(), LaneHeight);
}

int LaneLayout::HighY(int bit) const
{
    return Lane(bit).top() + LaneHeight / 4;
}

int LaneLayout::LowY(int bit) const
{
    // QRect's bottom is its last row, top + height - 1. In a lane 18 rows high the levels lie at
    // top + 4 and top + 13.
    return Lane(bit).bottom() - LaneHeight / 4;
}

void DrawLaneFrame(plot::PlotPainter& plot, const LaneLayout& layout)
{
    for (int bit = 0; bit < kPortBits; ++bit) {
        const QRect lane = layout.Lane(bit);
        if (bit != 0)
            plot.HorizontalGrid(lane, lane.top());
        plot.Label(QRect(0, lane.top(), plot::LeftMargin - 6, lane.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("D%1").arg(bit));
    }
    plot.Frame(layout.Lanes());
}

void DrawLaneAxis(plot::PlotPainter& plot, const LaneLayout& layout, const ColumnGrid& grid,
                  size_t endWord, std::optional<double> clockKhz, const QLocale& locale)
{
    QLocale numbers = locale;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    const int bottom = layout.Lanes().bottom();
    const double wordsPerSecond = clockKhz.value_or(0) * 1000;
    // Without a clock the rate is 0, and the lower bound of 1 keeps the division defined; the
    // result goes unused then, as the callback returns early. At 1000 kHz, 5000 words last 0.005
    // s, so word 2500 reads "2.5 ms".
    const double longest = double(endWord) / std::max(1.0, wordsPerSecond);
    DrawWordAxis(plot, grid, endWord, layout.Lanes().left(), layout.Columns(), {layout.Lanes()},
                 bottom, [&](size_t word, int x) {
                     if (!clockKhz)
                         return;
                     plot.Label(QRect(x - 60, bottom + 36, 120, 14),
                                Qt::AlignHCenter | Qt::AlignTop,
                                Seconds(double(word) / wordsPerSecond, longest, numbers));
                 });
    if (clockKhz)
        plot.Label(QRect(0, bottom + 50, plot::LeftMargin - 6, 14), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("time"));
}

void DrawLaneTraces(QPainter& painter, const LaneLayout& layout, const RunTable& table,
                    const RunIndex& index, const ColumnGrid& grid, size_t columns)
{
    const int left = layout.Lanes().left();
    ForEachColumn(table, index, grid, columns, [&](size_t column, const ColumnSpan& span) {
        DrawLaneColumn(painter, layout, left + static_cast<int>(column), span);
    });
}

QImage RenderLanes(const PatternTable& table, PreviewRange range, QSize size, const QString& title,
                   std::optional<double> clockKhz)
{
    return RenderLanes(RunTable(table), range, size, title, clockKhz);
}

QImage RenderLanes(const RunTable& table, PreviewRange range, QSize size, const QString& title,
                   std::optional<double> clockKhz)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPreviewBackground);
    const LaneLayout layout(size, clockKhz.has_value());
    const ColumnGrid grid = GridOf(range, static_cast<size_t>(layout.Columns()));
    plot::PlotPainter plot(&image);
    plot.Title(QRect(plot::LeftMargin, 0, layout.Columns(), plot::TitleBand), title);
    DrawLaneFrame(plot, layout);
    DrawLaneAxis(plot, layout, grid, range.First + range.Count, clockKhz, QLocale::c());
    DrawLaneTraces(plot.Painter(), layout, table, RunIndex(table), grid, grid.Columns);
    return image;
}

bool LooksLikeSeparateBits(const PatternTable& table, PreviewRange range)
{
    return LooksLikeSeparateBits(RunTable(table), range);
}

bool LooksLikeSeparateBits(const RunTable& table, PreviewRange range)
{
    // A single word has no step to judge, and a count of 0 would make the last index below wrap.
    if (range.Count < 2)
        return false;
    // Equal neighbours are one run, so the words jump only where runs meet.
    const RunIndex index(table);
    const auto runs = table.Runs();
    const size_t firstRun = index.RunOf(range.First);
    const size_t lastRun = index.RunOf(range.First + range.Count - 1);
    unsigned low = runs[firstRun].Word;
    unsigned high = low;
    for (size_t run = firstRun; run <= lastRun; ++run) {
        low = std::min<unsigned>(low, runs[run].Word);
        high = std::max<unsigned>(high, runs[run].Word);
    }
    // Whole-number division, compared strictly: for words from 0 to 1000 a step of 250 is no jump,
    // 251 is. With a span below 4 the quarter is 0, and every change counts.
    const unsigned quarter = (high - low) / 4;
    size_t jumps = 0;
    // Starts at the second run, since the step into the first one lies outside the range.
    for (size_t run = firstRun + 1; run <= lastRun; ++run)
        if (unsigned(std::abs(int(runs[run].Word) - int(runs[run - 1].Word))) > quarter)
            ++jumps;
    // Compares with a third of the steps without dividing: 10 words have 9 steps, so 3 jumps (9 >
    // 9) are not enough and 4 (12 > 9) are.
    return jumps * 3 > range.Count - 1;
}

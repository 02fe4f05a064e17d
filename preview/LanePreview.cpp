// SPDX-License-Identifier: MIT
#include "preview/LanePreview.h"

#include "preview/PatternPreview.h"
#include "preview/WordAxis.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws the port's bits as lanes and judges whether a table suits that view. LaneLayout fixes the
// geometry from the image size; LanePainter draws with it, reading the words through a run index;
// RenderLanes runs its steps in order, traces last so that they lie over the grid.
// LooksLikeSeparateBits needs no picture and walks the runs alone.
constexpr int kWordBand = 40;
constexpr int kSecondsBand = 30;

// "12.5 ms": the time of a word at the clock, in a unit that suits the
// longest time drawn.
QString Seconds(double seconds, double longest)
{
    struct Unit {
        double Scale;
        const char* Name;
    };
    static constexpr Unit kUnits[] = {{1, " s"}, {1e3, " ms"}, {1e6, " µs"}, {1e9, " ns"}};
    const Unit* unit = &kUnits[0];
    // The first unit in which the longest time reaches 1 wins, and nanoseconds remain if none
    // does: 0.0125 s gives ms. TimeAxis passes the same `longest` for each label, so one axis
    // never mixes units.
    for (const Unit& candidate : kUnits) {
        unit = &candidate;
        if (longest * candidate.Scale >= 1)
            break;
    }
    return QString::number(seconds * unit->Scale, 'g', 4) + QString::fromUtf8(unit->Name);
}

class LanePainter {
public:
    LanePainter(QImage& image, const RunTable& table, PreviewRange range,
                std::optional<double> clockKhz)
        : Layout(image.size(), clockKhz.has_value()), Plot(&image), Words(table), Range(range),
          ClockKhz(clockKhz)
    {
    }

    void Title(const QString& title)
    {
        Plot.Title(QRect(plot::LeftMargin, 0, Layout.Columns(), plot::TitleBand), title);
    }

    void Lanes()
    {
        for (int bit = 0; bit < kPortBits; ++bit) {
            const QRect lane = Layout.Lane(bit);
            // D0's upper edge is closed by the frame, so it gets no grid line.
            if (bit != 0)
                Plot.HorizontalGrid(lane, lane.top());
            Plot.Label(QRect(0, lane.top(), plot::LeftMargin - 6, lane.height()),
                       Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("D%1").arg(bit));
        }
        Plot.Frame(Layout.Lanes());
    }

    void TimeAxis()
    {
        const int bottom = Layout.Lanes().bottom();
        // Times count from the table's start, not the range's: at 50 kHz word 625 reads 12.5 ms.
        // Without a clock the rate is 0; the max below keeps the division finite, and the callback
        // draws nothing.
        const double wordsPerSecond = ClockKhz.value_or(0) * 1000;
        const double longest = double(Range.First + Range.Count) / std::max(1.0, wordsPerSecond);
        DrawWordAxis(Plot, Range, Layout.Lanes().left(), Layout.Columns(), {Layout.Lanes()}, bottom,
                     [&](size_t word, int x) {
                         if (!ClockKhz)
                             return;
                         Plot.Label(QRect(x - 60, bottom + 36, 120, 14),
                                    Qt::AlignHCenter | Qt::AlignTop,
                                    Seconds(double(word) / wordsPerSecond, longest));
                     });
        if (ClockKhz)
            Plot.Label(QRect(0, bottom + 50, plot::LeftMargin - 6, 14),
                       Qt::AlignRight | Qt::AlignTop, QStringLiteral("time"));
    }

    void Traces()
    {
        const int left = Layout.Lanes().left();
        const QColor colour = QColor::fromRgb(kLaneTraceColour);
        ForEachColumn(Words, Index, Range, static_cast<size_t>(Layout.Columns()),
                      [&](size_t column, const ColumnSpan& span) {
                          const int x = left + static_cast<int>(column);
                          for (int bit = 0; bit < kPortBits; ++bit) {
                              // A bit that stays put has just one of these true and gets a single
                              // pixel at its level; one that changes has both, and the bar runs
                              // from HighY down to LowY.
                              const bool one = (span.AnyOne >> bit) & 1;
                              const bool zero = !((span.AllOne >> bit) & 1);
                              const int top = one ? Layout.HighY(bit) : Layout.LowY(bit);
                              const int bottom = zero ? Layout.LowY(bit) : Layout.HighY(bit);
                              Plot.Painter().fillRect(x, top, 1, bottom - top + 1, colour);
                          }
                      });
    }

private:
    LaneLayout Layout;
    plot::PlotPainter Plot;
    const RunTable& Words;
    // Built from Words, so it must stay declared after it: members are initialised in order of
    // declaration.
    const RunIndex Index{Words};
    PreviewRange Range;
    std::optional<double> ClockKhz;
};

} // namespace

LaneLayout::LaneLayout(QSize size, bool seconds)
{
    const int band = kWordBand + (seconds ? kSecondsBand : 0);
    // The division drops a remainder, which stays empty below the axis: 640 rows with seconds
    // leave 542, so 33 per lane and 14 spare.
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
    // A quarter of a lane in from each edge: in a lane of 33 rows the two levels are rows 8 and
    // 24, counted from 0.
    return Lane(bit).top() + LaneHeight / 4;
}

int LaneLayout::LowY(int bit) const
{
    return Lane(bit).bottom() - LaneHeight / 4;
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
    // A new QImage holds undefined pixels, and the painter's steps fill no background.
    image.fill(kPreviewBackground);
    LanePainter painter(image, table, range, clockKhz);
    painter.Title(title);
    painter.Lanes();
    painter.TimeAxis();
    painter.Traces();
    return image;
}

bool LooksLikeSeparateBits(const PatternTable& table, PreviewRange range)
{
    return LooksLikeSeparateBits(RunTable(table), range);
}

bool LooksLikeSeparateBits(const RunTable& table, PreviewRange range)
{
    // One word has no step to judge, and for 0 the Count - 1 below would wrap.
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
    const unsigned quarter = (high - low) / 4;
    size_t jumps = 0;
    for (size_t run = firstRun + 1; run <= lastRun; ++run)
        if (unsigned(std::abs(int(runs[run].Word) - int(runs[run - 1].Word))) > quarter)
            ++jumps;
    // Ten words have nine steps: three jumps give 9 > 9, false, and four give 12 > 9, true. Steps
    // inside a run add to the total but never to the jumps.
    return jumps * 3 > range.Count - 1;
}

// SPDX-License-Identifier: MIT
#include "app/statistics/IntervalPlot.h"

#include "app/statistics/PlotText.h"
#include "run/RunStatistics.h"
#include "plot/PlotPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Draws a run's interval histogram on two logarithmic axes, which IntervalPlotLayout fits to whole
// decades around the run's figures. The drawing and key functions each build that layout anew from
// the same size and statistics, so axes and bars painted in separate passes line up. The keys put
// what decides the picture into a string, and a caller that finds them unchanged can keep what it
// has drawn.
int DecadeBelow(long double value)
{
    // Anything below 1 counts as 1, so a zero gives decade 0 and not the logarithm of 0. 7700
    // gives floor(3.89) = 3.
    return int(std::floor(std::log10(std::max(1.0L, value))));
}

long double Decade(int power)
{
    return std::pow(10.0L, power);
}

uint64_t MostInABucket(const IntervalHistogram& intervals)
{
    uint64_t most = 0;
    for (size_t bucket = 0; bucket < IntervalHistogram::BucketCount; ++bucket)
        most = std::max(most, intervals.CountIn(bucket));
    return most;
}

struct Marker {
    const char* Name;
    uint32_t Ticks;
    QRgb Colour;
};

// Quantiles are asked for in millionths, so 990000 is p99. The order here is also the order of the
// label rows from the top down.
std::array<Marker, 3> Markers(const IntervalHistogram& intervals)
{
    return {{{"p50", intervals.ValueAtQuantile(500000), kMedianColour},
             {"p99", intervals.ValueAtQuantile(990000), kP99Colour},
             {"max", intervals.Max(), kMaxColour}}};
}

// Each bucket's bar that holds frames, as it is drawn.
template <typename OnBar>
void EachBar(const IntervalPlotLayout& layout, const IntervalHistogram& intervals, OnBar onBar)
{
    for (size_t bucket = 0; bucket < IntervalHistogram::BucketCount; ++bucket) {
        const uint64_t frames = intervals.CountIn(bucket);
        if (frames == 0)
            continue;
        const int left = layout.X(IntervalHistogram::BucketLow(bucket));
        // BucketHigh belongs to the bucket, so the bar ends one column before that of the next
        // tick. Adding 1.0L keeps the sum out of integer arithmetic, where the largest value would
        // wrap. A bucket narrower than a column still gets one.
        const int right =
            std::max(left, layout.X(IntervalHistogram::BucketHigh(bucket) + 1.0L) - 1);
        const int top = layout.Y(frames);
        onBar(QRect(left, top, right - left + 1, layout.Area().bottom() - top + 1));
    }
}

} // namespace

IntervalPlotLayout::IntervalPlotLayout(QSize size, const RunStatistics& statistics)
{
    area_ = plot::PlotArea(size, kAxisBand);
    const IntervalHistogram& intervals = statistics.Intervals();
    lowDecade_ = DecadeBelow(intervals.Min());
    // The right end lies above the largest interval: 7700 to 52000 ticks give decades 3 to 5, and
    // a largest of exactly 10000 also gives 5. The ends differ by at least one decade, which X
    // divides by.
    highDecade_ = std::max(lowDecade_ + 1, DecadeBelow(intervals.Max()) + 1);
    frameDecades_ = std::max(1, DecadeBelow(MostInABucket(intervals)) + 1);
}

int IntervalPlotLayout::X(long double ticks) const
{
    // The fraction of the way between the end decades: with decades 3 to 5, 10000 ticks lie at (4
    // - 3) / 2 = 0.5. Intervals beyond either end are clamped to the area's edge.
    const long double place =
        (std::log10(std::max(1.0L, ticks)) - lowDecade_) / (highDecade_ - lowDecade_);
    return area_.left() + int(std::clamp(place, 0.0L, 1.0L) * (area_.width() - 1) + 0.5L);
}

// With four decades, 1 frame stands at 1/5 of the height, 100 frames at 3/5 and 10000 at the top.
// 0 is handled apart, as it has no logarithm.
int IntervalPlotLayout::Y(uint64_t frames) const
{
    // One frame stands a decade above the bottom, so it is never lost.
    const long double place =
        frames == 0 ? 0.0L
                    : (std::log10(static_cast<long double>(frames)) + 1) / (frameDecades_ + 1);
    return area_.bottom() - int(std::min(place, 1.0L) * (area_.height() - 1) + 0.5L);
}

// The decades stand in for the statistics: new frames leave the key alone until one of them moves.
// Whatever else the axes come to depend on has to go in here too.
std::string IntervalAxesKey(QSize size, const RunStatistics& statistics)
{
    const IntervalPlotLayout layout(size, statistics);
    return std::to_string(size.width()) + ' ' + std::to_string(size.height()) + ' '
           + std::to_string(layout.LowDecade()) + ' ' + std::to_string(layout.HighDecade()) + ' '
           + std::to_string(layout.FrameDecades());
}

// Built from pixel positions, so frames that move no bar by a pixel give the same key. The size is
// not in it; TPlotWidget::Changed joins it to the axes key, which has the size.
std::string IntervalDataKey(QSize size, const RunStatistics& statistics)
{
    const IntervalPlotLayout layout(size, statistics);
    std::string key;
    EachBar(layout, statistics.Intervals(), [&](const QRect& rect) {
        key += std::to_string(rect.left()) + ',' + std::to_string(rect.top()) + ' ';
    });
    // The same test as in DrawIntervalBars, so the key holds markers just when they are drawn.
    if (statistics.Intervals().Count() != 0)
        for (const Marker& marker : Markers(statistics.Intervals()))
            key += std::to_string(layout.X(marker.Ticks)) + ' ';
    return key;
}

void DrawIntervalAxes(QPaintDevice* device, QSize size, const RunStatistics& statistics)
{
    const IntervalPlotLayout layout(size, statistics);
    const QRect area = layout.Area();
    plot::PlotPainter plot(device);
    plot.Page(size, area, QStringLiteral("Frame intervals"));

    for (int decade = 0; decade <= layout.FrameDecades(); ++decade) {
        const int y = layout.Y(uint64_t(Decade(decade)));
        // The top decade lies on the area's edge and gets a label only. Decade 0 does get a line,
        // because Y puts one frame above the bottom.
        if (decade != layout.FrameDecades())
            plot.HorizontalGrid(area, y);
        plot.ValueLabel(y, ScaledCount(uint64_t(Decade(decade))));
    }
    plot.AxisName(area.bottom(), QStringLiteral("frames"));
    for (int decade = layout.LowDecade(); decade <= layout.HighDecade(); ++decade) {
        const int x = layout.X(Decade(decade));
        if (decade != layout.LowDecade() && decade != layout.HighDecade())
            plot.VerticalGrid(area, x);
        plot.AxisTick(x, area.bottom(), IntervalLabel(Decade(decade)));
    }
}

void DrawIntervalBars(QPaintDevice* device, QSize size, const RunStatistics& statistics)
{
    const IntervalPlotLayout layout(size, statistics);
    const QRect area = layout.Area();
    // For the markers' labels in the labels' font.
    plot::PlotPainter plot(device);
    QPainter& painter = plot.Painter();
    const IntervalHistogram& intervals = statistics.Intervals();
    const QColor bar = QColor::fromRgb(kIntervalBarColour);
    EachBar(layout, intervals, [&](const QRect& rect) { painter.fillRect(rect, bar); });
    if (intervals.Count() == 0)
        return;
    int labelRow = area.top() + 2;
    for (const Marker& marker : Markers(intervals)) {
        const int x = layout.X(marker.Ticks);
        painter.fillRect(x, area.top(), 1, area.height(), QColor::fromRgb(marker.Colour));
        painter.setPen(QColor::fromRgb(marker.Colour));
        // Labels one below the other, so markers close together stay legible.
        const bool leftOfLine = x > area.right() - 60;
        // A label takes 60 pixels: from x + 3 on the right of its line or, near the right edge,
        // from x - 62 to x - 3, so that it is not cut off there.
        painter.drawText(QRect(leftOfLine ? x - 62 : x + 3, labelRow, 60, 14),
                         (leftOfLine ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                         QLatin1String(marker.Name));
        labelRow += 14;
    }
}

QString IntervalPlotText(const RunStatistics& statistics)
{
    const IntervalHistogram& intervals = statistics.Intervals();
    if (intervals.Count() == 0)
        return QStringLiteral("Frame intervals: no frame yet.");
    // The quantiles are those of Markers, so the sentence and the picture agree.
    // FrameIntervalLabel is used because a frame's interval can be IntervalTooLong, which must
    // read as words.
    return QStringLiteral("Frame intervals of %1 frames: least %2, p50 %3, p99 %4, largest %5 "
                          "(frame %6).")
        .arg(GroupedCount(intervals.Count()), FrameIntervalLabel(intervals.Min()),
             FrameIntervalLabel(intervals.ValueAtQuantile(500000)),
             FrameIntervalLabel(intervals.ValueAtQuantile(990000)),
             FrameIntervalLabel(intervals.Max()), GroupedCount(statistics.LongestFrame()));
}

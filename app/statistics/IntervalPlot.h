// SPDX-License-Identifier: MIT
// The distribution of a run's frame intervals: the interval histogram's
// buckets as bars over a logarithmic interval axis, their frames on a
// logarithmic axis too (a single 5 ms frame among thousands of 0.77 ms ones
// must show), with p50, p99 and the largest interval marked.
#pragma once

#include <QPaintDevice>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cstdint>
#include <string>

class RunStatistics;

inline constexpr QRgb kIntervalBarColour = 0xFF1F5FBF;
inline constexpr QRgb kMedianColour = 0xFF1E7A32;
inline constexpr QRgb kP99Colour = 0xFFC05000;
inline constexpr QRgb kMaxColour = 0xFFB0201F;

class IntervalPlotLayout {
public:
    IntervalPlotLayout(QSize size, const RunStatistics& statistics);

    QRect Area() const { return area_; }
    // The column of an interval in ticks (on the decades' scale), the row
    // of a number of frames (1 and up; 0 is the bottom).
    int X(long double ticks) const;
    int Y(uint64_t frames) const;
    // The decades shown: intervals from 10^LowDecade to 10^HighDecade ticks,
    // frames from 1 to 10^FrameDecades.
    int LowDecade() const { return lowDecade_; }
    int HighDecade() const { return highDecade_; }
    int FrameDecades() const { return frameDecades_; }

private:
    QRect area_;
    int lowDecade_;
    int highDecade_;
    int frameDecades_;
};

// The thread that owns the device: draws the plot into the size (logical
// pixels): the axes on a background they fill, then the bars and the
// markers over them.
void DrawIntervalAxes(QPaintDevice* device, QSize size, const RunStatistics& statistics);
void DrawIntervalBars(QPaintDevice* device, QSize size, const RunStatistics& statistics);
// Equal for two runs whose axes, or whose bars and markers, are drawn alike
// at the size.
std::string IntervalAxesKey(QSize size, const RunStatistics& statistics);
std::string IntervalDataKey(QSize size, const RunStatistics& statistics);
// The plot as a sentence, for those who cannot see it.
QString IntervalPlotText(const RunStatistics& statistics);

// SPDX-License-Identifier: MIT
// The words per second of a run over its time, a point per period of
// 100 ms (or per merged periods, RateSeries), each drawn as the span of
// its least to its largest rate over its time, joined to the point before.
// The clock's nominal rate, when a clock is set, is a reference line.
#pragma once

#include <QPaintDevice>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cstdint>
#include <string>

class RunLog;

inline constexpr QRgb kRateTraceColour = 0xFF1F5FBF;
inline constexpr QRgb kNominalRateColour = 0xFFC05000;

// Where the rates and times lie in a picture of a given size, for a log.
class RatePlotLayout {
public:
    RatePlotLayout(QSize size, const RunLog& log);

    QRect Area() const { return area_; }
    // The column of a time since the run's start (ticks), and the row of
    // a rate; both within Area().
    int X(int64_t ticks) const;
    int Y(uint64_t wordsPerSecond) const;
    int64_t SpanTicks() const { return spanTicks_; }
    uint64_t TopRate() const { return topRate_; }
    uint64_t RateStep() const { return rateStep_; }

private:
    QRect area_;
    int64_t spanTicks_;
    uint64_t topRate_;
    uint64_t rateStep_;
};

// The thread that owns the device: draws the plot into the size (logical
// pixels): the axes (with the reference line) on a background they fill,
// then the trace over them.
void DrawRateAxes(QPaintDevice* device, QSize size, const RunLog& log);
void DrawRateTrace(QPaintDevice* device, QSize size, const RunLog& log);
// Equal for two logs whose axes, or whose traces, are drawn alike at the
// size (for the trace, as long as the axes are).
std::string RateAxesKey(QSize size, const RunLog& log);
std::string RateDataKey(QSize size, const RunLog& log);
// The plot as a sentence, for those who cannot see it.
QString RatePlotText(const RunLog& log);

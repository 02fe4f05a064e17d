// SPDX-License-Identifier: MIT
#include "app/statistics/RatePlot.h"

#include "app/statistics/PlotText.h"
#include "plot/PlotPainter.h"
#include "report/runreport/RunLog.h"

#include <algorithm>

namespace {

// About one time label per this many pixels, and four rate steps.
constexpr int kPixelsPerTick = 90;
constexpr uint64_t kRateSteps = 4;
// A plot shows at least this much time, so a starting run grows into it.
constexpr int64_t kLeastSpanTicks = 10 * RunLog::PeriodTicks;

// In words per second, one word per clock cycle: 40000 kHz gives 40000000. The value is widened
// before the multiplication, so it cannot wrap at 32 bits. 0 means no clock, and then no reference
// line.
uint64_t NominalRate(const RunLog& log)
{
    return uint64_t(log.Header().ClockKhz) * 1000;
}

uint64_t LargestRate(const RunLog& log)
{
    // Starting from the nominal rate keeps the reference line inside the axis, even before the
    // first point or when the run is slower than its clock.
    uint64_t largest = NominalRate(log);
    for (const RatePoint& point : log.Rates().Points())
        largest = std::max(largest, point.MaxRate);
    return largest;
}

} // namespace

RatePlotLayout::RatePlotLayout(QSize size, const RunLog& log)
{
    area_ = plot::PlotArea(size, kAxisBand);
    const auto& points = log.Rates().Points();
    // The time axis grows in round steps (1 s, 2 s, 5 s, 10 s...), so its
    // labels, and the drawing of them, stay the same for a while.
    const int64_t end = points.empty() ? 0 : points.back().EndTicks;
    // The end is rounded up to whole periods before the round step is taken: a run of 1.23 s
    // counts as 13 periods and gets an axis of 20, which is 2 s.
    spanTicks_ = std::max(
        kLeastSpanTicks,
        int64_t(plot::NiceStep(size_t((end + RunLog::PeriodTicks - 1) / RunLog::PeriodTicks)))
            * RunLog::PeriodTicks);
    // Without a clock and without points the largest rate is 0; taking 1 instead keeps the step,
    // and the top rate that Y divides by, above zero.
    const uint64_t largest = std::max<uint64_t>(1, LargestRate(log));
    // A quarter of the largest rate, rounded up: 40000000 gives steps of 10000000, and the top is
    // then the fifth step, 50000000.
    rateStep_ = plot::NiceStep((largest + kRateSteps - 1) / kRateSteps);
    // Room above the largest rate, so a steady run is not drawn on the frame.
    topRate_ = (largest / rateStep_ + 1) * rateStep_;
}

int RatePlotLayout::X(int64_t ticks) const
{
    const auto columns = static_cast<long double>(area_.width() - 1);
    // The product is formed in long double before the division, so it neither overflows nor loses
    // the fraction. With 601 columns and a span of 2 s, 1 s falls on column 300.
    return area_.left() + int(columns * std::clamp<int64_t>(ticks, 0, spanTicks_) / spanTicks_);
}

int RatePlotLayout::Y(uint64_t wordsPerSecond) const
{
    const auto rows = static_cast<long double>(area_.height() - 1);
    // Rows count downwards, so a larger rate gives a smaller row. Rates above the top are held at
    // the area's upper edge.
    return area_.bottom() - int(rows * std::min(wordsPerSecond, topRate_) / topRate_ + 0.5L);
}

// The nominal rate is included for the reference line, which can move while the span and the top
// rate stay.
std::string RateAxesKey(QSize size, const RunLog& log)
{
    const RatePlotLayout layout(size, log);
    return std::to_string(size.width()) + ' ' + std::to_string(size.height()) + ' '
           + std::to_string(layout.SpanTicks()) + ' ' + std::to_string(layout.TopRate()) + ' '
           + std::to_string(NominalRate(log));
}

std::string RateDataKey(QSize size, const RunLog& log)
{
    // Only the last point changes while the number of points stays; merging
    // halves the number.
    const auto& points = log.Rates().Points();
    if (points.empty())
        return {};
    const RatePlotLayout layout(size, log);
    const RatePoint& last = points.back();
    // Rows and columns stand here instead of rates and ticks, so a last point that changes by less
    // than a pixel causes no repaint.
    return std::to_string(points.size()) + ' ' + std::to_string(layout.X(last.EndTicks)) + ' '
           + std::to_string(layout.Y(last.MinRate)) + ' ' + std::to_string(layout.Y(last.MaxRate));
}

void DrawRateAxes(QPaintDevice* device, QSize size, const RunLog& log)
{
    const RatePlotLayout layout(size, log);
    const QRect area = layout.Area();
    plot::PlotPainter plot(device);
    QPainter& painter = plot.Painter();
    plot.Page(size, area, QStringLiteral("Words per second"));

    // The top rate is a multiple of the step, so the loop ends exactly on it. Both ends get labels
    // but no grid line.
    for (uint64_t rate = 0; rate <= layout.TopRate(); rate += layout.RateStep()) {
        const int y = layout.Y(rate);
        if (rate != 0 && rate != layout.TopRate())
            plot.HorizontalGrid(area, y);
        plot.ValueLabel(y, ScaledCount(rate));
    }
    // Time labels at round tenths of a second.
    const int64_t period = RunLog::PeriodTicks;
    const size_t periods = size_t((layout.SpanTicks() + period - 1) / period);
    // The space allows area.width() / 90 labels: 600 pixels give 6, and 200 periods / 6 = 33
    // becomes a step of 50, a label each 5 s. The lower limit of 2 avoids a division by zero in a
    // narrow area.
    const size_t step = plot::NiceStep(
        std::max<size_t>(1, periods / size_t(std::max(2, area.width() / kPixelsPerTick))));
    for (size_t p = 0; int64_t(p) * period <= layout.SpanTicks(); p += step) {
        const int x = layout.X(int64_t(p) * period);
        if (p != 0)
            plot.VerticalGrid(area, x);
        plot.AxisTick(x, area.bottom(), TenthsOfSecond(p));
    }
    plot.AxisName(area.bottom(), QStringLiteral("s"));

    if (const uint64_t nominal = NominalRate(log); nominal != 0) {
        // Drawn with the axes, so the trace painted later covers the line where they meet.
        const int y = layout.Y(nominal);
        painter.fillRect(area.left(), y, area.width(), 1, QColor::fromRgb(kNominalRateColour));
        painter.setPen(QColor::fromRgb(kNominalRateColour));
        painter.drawText(QRect(area.left(), y - 16, area.width() - 4, 14),
                         Qt::AlignRight | Qt::AlignBottom, QStringLiteral("clock"));
    }
}

void DrawRateTrace(QPaintDevice* device, QSize size, const RunLog& log)
{
    const RatePlotLayout layout(size, log);
    QPainter painter(device);
    const QColor trace = QColor::fromRgb(kRateTraceColour);
    const RatePoint* before = nullptr;
    for (const RatePoint& point : log.Rates().Points()) {
        const int left = layout.X(point.StartTicks);
        // Ends one column before the next point's start, but is never narrower than one column, so
        // short periods in a long run still show.
        const int right = std::max(left, layout.X(point.EndTicks) - 1);
        const int top = layout.Y(point.MaxRate);
        // The largest rate gives the upper row and the least the lower one; a point with equal
        // rates is one pixel high.
        painter.fillRect(left, top, right - left + 1, layout.Y(point.MinRate) - top + 1, trace);
        if (before != nullptr) {
            // The step from the point before, so the trace is unbroken.
            const int high = layout.Y(std::max(point.MaxRate, before->MaxRate));
            // The joining column covers both points' ranges: after a point of 10 to 20, one of 30
            // to 40 gets a column from 10 to 40.
            const int low = layout.Y(std::min(point.MinRate, before->MinRate));
            painter.fillRect(left, high, 1, low - high + 1, trace);
        }
        before = &point;
    }
}

QString RatePlotText(const RunLog& log)
{
    const auto& points = log.Rates().Points();
    if (points.empty())
        return QStringLiteral("Words per second: no period has ended yet.");
    // The least starts from a real point, since a start at 0 would never be replaced.
    uint64_t least = points.front().MinRate, largest = 0;
    for (const RatePoint& point : points) {
        least = std::min(least, point.MinRate);
        largest = std::max(largest, point.MaxRate);
    }
    // The last figure is the last point's largest rate, which for merged periods is the peak among
    // them.
    QString text =
        QStringLiteral("Words per second over %1 s, periods of 0.1 s: least %2, "
                       "largest %3, last %4")
            .arg(TenthsOfSecond(size_t(points.back().EndTicks / RunLog::PeriodTicks)),
                 GroupedCount(least), GroupedCount(largest), GroupedCount(points.back().MaxRate));
    if (const uint64_t nominal = NominalRate(log); nominal != 0)
        text += QStringLiteral("; the clock's nominal rate %1").arg(GroupedCount(nominal));
    return text + QLatin1Char('.');
}

// SPDX-License-Identifier: MIT
// The run plots rendered into images, at one and two device pixels per
// logical pixel: traces, bars, markers and the reference line sampled where
// the figures put them, and a logical pixel covered wholly at ratio two.
#include <QApplication>
#include <QTest>

#include "app/statistics/IntervalPlot.h"
#include "app/statistics/PlotWidget.h"
#include "app/statistics/RatePlot.h"
#include "stream/FrameConstants.h"
#include "plot/PlotPainter.h"
#include "report/runreport/RunLog.h"

namespace {

constexpr QSize PlotSize{640, 300};

// Every device pixel of the logical pixel (x, y) has the colour.
bool Covered(const QImage& image, int x, int y, QRgb colour)
{
    const int ratio = int(image.devicePixelRatio());
    for (int dy = 0; dy < ratio; ++dy)
        for (int dx = 0; dx < ratio; ++dx)
            if (image.pixel(x * ratio + dx, y * ratio + dy) != colour)
                return false;
    return true;
}

// The plot as its widget renders it, twice (the second time from the axes
// it kept) and as it paints it: all three must look the same.
QImage Rendered(const TPlotWidget::KeyFunction& key, const TPlotWidget::DrawFunction& axes,
                const TPlotWidget::DrawFunction& data, int ratio)
{
    TPlotWidget widget(key, axes, TPlotWidget::KeyFunction(), data, nullptr);
    const QImage image = widget.Render(PlotSize, ratio);
    if (image.size() != PlotSize * ratio)
        qFatal("the image does not have the device pixels of its ratio");
    if (widget.Render(PlotSize, ratio) != image)
        qFatal("drawn over the kept axes, the plot differs");
    // Painted on the widget, where the data go straight onto the screen.
    widget.resize(PlotSize);
    if (ratio == widget.devicePixelRatioF()
        && widget.grab().toImage().convertToFormat(QImage::Format_RGB32) != image)
        qFatal("painted, the plot differs from its image");
    return image;
}

// Ten periods of 0.1 s at 20 M words/s, but the sixth at 2 M, on a
// 40000 kHz clock: one frame per period.
RunLog TenPeriods()
{
    RunHeader header;
    header.ClockKhz = 40000;
    RunLog log;
    log.Start(header);
    for (int period = 0; period <= 10; ++period)
        log.Record(uint32_t(RunLog::PeriodTicks), 0, period == 5 ? 200'000 : 2'000'000);
    return log;
}

int MiddleOfPeriod(const RatePlotLayout& layout, int period)
{
    return layout.X((2 * period + 1) * RunLog::PeriodTicks / 2);
}

// 990 frames of 768 µs, 20 of 1.2 ms, one of 3 ms and one of 5 ms:
// p50 768 µs, p99 1.2 ms, max 5 ms.
RunStatistics Intervals()
{
    RunStatistics statistics;
    for (int i = 0; i < 990; ++i)
        statistics.Record(7680, 0, 30720);
    for (int i = 0; i < 20; ++i)
        statistics.Record(12000, 0, 30720);
    statistics.Record(30000, 0, 30720);
    statistics.Record(50000, 0, 30720);
    return statistics;
}

} // namespace

class PlotImageTest : public QObject {
    Q_OBJECT

private slots:
    void ratePlot_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
    }

    void ratePlot()
    {
        QFETCH(int, ratio);
        const RunLog log = TenPeriods();
        QCOMPARE(log.Rates().Points().size(), size_t(10));
        const QImage image = Rendered(
            [&](QSize size) { return RateAxesKey(size, log); },
            [&](QPaintDevice* device, QSize size) { DrawRateAxes(device, size, log); },
            [&](QPaintDevice* device, QSize size) { DrawRateTrace(device, size, log); }, ratio);
        const RatePlotLayout layout(PlotSize, log);
        QCOMPARE(layout.TopRate(), uint64_t(50'000'000));
        for (int period : {0, 2, 9}) {
            const int x = MiddleOfPeriod(layout, period);
            QVERIFY2(Covered(image, x, layout.Y(20'000'000), kRateTraceColour),
                     qPrintable(QString::number(period)));
            QVERIFY(!Covered(image, x, layout.Y(10'000'000), kRateTraceColour));
            QVERIFY(Covered(image, x, layout.Y(40'000'000), kNominalRateColour));
        }
        // The slow period shows at its rate, and the step down to it is drawn.
        const int slow = MiddleOfPeriod(layout, 5);
        QVERIFY(Covered(image, slow, layout.Y(2'000'000), kRateTraceColour));
        QVERIFY(!Covered(image, slow, layout.Y(20'000'000), kRateTraceColour));
        QVERIFY(Covered(image, layout.X(5 * RunLog::PeriodTicks), layout.Y(10'000'000),
                        kRateTraceColour));
        QVERIFY(Covered(image, 2, 2, plot::Background));
    }

    void intervalPlot_data() { ratePlot_data(); }

    void intervalPlot()
    {
        QFETCH(int, ratio);
        const RunStatistics statistics = Intervals();
        const QImage image = Rendered(
            [&](QSize size) { return IntervalAxesKey(size, statistics); },
            [&](QPaintDevice* device, QSize size) { DrawIntervalAxes(device, size, statistics); },
            [&](QPaintDevice* device, QSize size) { DrawIntervalBars(device, size, statistics); },
            ratio);
        const IntervalPlotLayout layout(PlotSize, statistics);
        QCOMPARE(layout.LowDecade(), 3);  // 100 µs
        QCOMPARE(layout.HighDecade(), 5); // 10 ms
        QCOMPARE(layout.FrameDecades(), 3);
        const int middle = layout.Area().center().y();
        const std::pair<uint32_t, QRgb> markers[] = {
            {7680, kMedianColour}, {12000, kP99Colour}, {50000, kMaxColour}};
        for (const auto& [ticks, colour] : markers) {
            QVERIFY2(Covered(image, layout.X(ticks), middle, colour),
                     qPrintable(QString::number(ticks)));
            QVERIFY(Covered(image, layout.X(ticks), layout.Area().bottom(), colour));
        }
        // The 3 ms frame alone: a bar one frame high, nothing above it.
        const int x = layout.X(IntervalHistogram::BucketLow(IntervalHistogram::BucketOf(30000)));
        QVERIFY(Covered(image, x, layout.Y(1), kIntervalBarColour));
        QVERIFY(Covered(image, x, layout.Area().bottom(), kIntervalBarColour));
        QVERIFY(!Covered(image, x, layout.Y(1) - 2, kIntervalBarColour));
        // No bar where no frame was: 2 ms.
        QVERIFY(!Covered(image, layout.X(20000), layout.Area().bottom(), kIntervalBarColour));
    }

    // A log held in merged periods (8 at most here, 2^18 in the window)
    // draws as before: the rates keep their own series.
    void ratePlotOverAMergedLog()
    {
        RunHeader header;
        header.ClockKhz = 40000;
        RunLog log(8);
        log.Start(header);
        for (int period = 0; period <= 1000; ++period)
            log.Record(uint32_t(RunLog::PeriodTicks), 0, period == 500 ? 200'000 : 2'000'000);
        QCOMPARE(log.PeriodsHeld().PeriodTicks(), 128 * RunLog::PeriodTicks);
        QVERIFY(log.Periods().size() <= 8);
        const QImage image = Rendered(
            [&](QSize size) { return RateAxesKey(size, log); },
            [&](QPaintDevice* device, QSize size) { DrawRateAxes(device, size, log); },
            [&](QPaintDevice* device, QSize size) { DrawRateTrace(device, size, log); }, 1);
        const RatePlotLayout layout(PlotSize, log);
        const int late = MiddleOfPeriod(layout, 900);
        QVERIFY(Covered(image, late, layout.Y(20'000'000), kRateTraceColour));
        QVERIFY(!Covered(image, late, layout.Y(10'000'000), kRateTraceColour));
        QVERIFY(Covered(image, MiddleOfPeriod(layout, 500), layout.Y(2'000'000), kRateTraceColour));
        QCOMPARE(RatePlotText(log),
                 QStringLiteral("Words per second over 100 s, periods of 0.1 s: least 2 000 000, "
                                "largest 20 000 000, last 20 000 000; the clock's nominal rate "
                                "40 000 000."));
    }

    // The plot's text names intervals as the summary does: a unit that
    // steps up rather than "1e+03 µs", and "too long" for an interval the
    // counter could not hold rather than "429 s".
    void intervalTextOfUnitEdgesAndATooLongFrame()
    {
        RunStatistics statistics;
        statistics.Record(9996, 0, 30720);
        statistics.Record(IntervalTooLong, 0, 30720);
        QCOMPARE(IntervalPlotText(statistics),
                 QStringLiteral("Frame intervals of 2 frames: least 1 ms, p50 1 ms, p99 too long, "
                                "largest too long (frame 2)."));
    }
};

QTEST_MAIN(PlotImageTest)
#include "PlotImageTest.moc"

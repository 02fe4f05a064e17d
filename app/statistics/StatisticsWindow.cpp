// SPDX-License-Identifier: MIT
#include "app/statistics/StatisticsWindow.h"

#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "app/locale/DecimalSeparator.h"
#include "app/statistics/IntervalPlot.h"
#include "app/statistics/PlotWidget.h"
#include "app/statistics/RatePlot.h"
#include "app/statistics/TextPanel.h"
#include "report/runreport/RunLog.h"

namespace {

// How often the window looks whether the run moved on, and how often the
// text may change. A look that changes the picture costs the window thread
// about 2 ms (the data drawn over the kept axes, the window composed and
// flushed), and at 40000 kHz the window may add no more than 1 % of a
// core: twice a second keeps it well within that, and the eye loses little
// (numbers that change more than once a second cannot be read anyway).
constexpr int RefreshPeriodMs = 500;
constexpr int TextPeriodMs = 1000;

QString Summary(const RunLog& log)
{
    if (!log.Started())
        return QStringLiteral("No run yet: the figures of a run show here once it starts.");
    return QString::fromStdString(
        TextStart(log.Header(), DecimalSeparator()) + "\n"
        + TextSummary(log.Statistics(), DecimalSeparator(), std::nullopt, log.Header().ClockKhz));
}

} // namespace

TStatisticsWindow::TStatisticsWindow(const RunLog& log, QWidget* owner)
    : QWidget(owner, Qt::Window), log_(log)
{
    setObjectName(QStringLiteral("RunStatisticsWindow"));
    setWindowTitle(QStringLiteral("Run statistics"));
    resize(760, 880);

    RatePlot = new TPlotWidget(
        [this](QSize size) { return RateAxesKey(size, log_); },
        [this](QPaintDevice* device, QSize size) { DrawRateAxes(device, size, log_); },
        [this](QSize size) { return RateDataKey(size, log_); },
        [this](QPaintDevice* device, QSize size) { DrawRateTrace(device, size, log_); }, this);
    RatePlot->setObjectName(QStringLiteral("RatePlot"));
    RatePlot->setAccessibleName(QStringLiteral("Words per second"));
    IntervalPlot = new TPlotWidget(
        [this](QSize size) { return IntervalAxesKey(size, Statistics()); },
        [this](QPaintDevice* device, QSize size) { DrawIntervalAxes(device, size, Statistics()); },
        [this](QSize size) { return IntervalDataKey(size, Statistics()); },
        [this](QPaintDevice* device, QSize size) { DrawIntervalBars(device, size, Statistics()); },
        this);
    IntervalPlot->setObjectName(QStringLiteral("IntervalPlot"));
    IntervalPlot->setAccessibleName(QStringLiteral("Frame intervals"));
    Text = new TTextPanel(this);
    Text->setObjectName(QStringLiteral("StatisticsText"));
    Text->setAccessibleName(QStringLiteral("Run statistics"));

    auto* column = new QVBoxLayout(this);
    column->addWidget(RatePlot, 3);
    column->addWidget(IntervalPlot, 3);
    column->addWidget(Text, 3);
    setTabOrder(RatePlot, IntervalPlot);
    setTabOrder(IntervalPlot, Text);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(RefreshPeriodMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] { Refresh(); });
}

const RunStatistics& TStatisticsWindow::Statistics() const
{
    static const RunStatistics none;
    return log_.Started() ? log_.Statistics() : none;
}

void TStatisticsWindow::Refresh()
{
    const uint64_t version = log_.Version();
    if (version != plotsVersion_) {
        plotsVersion_ = version;
        RatePlot->Changed(RatePlotText(log_));
        IntervalPlot->Changed(IntervalPlotText(Statistics()));
    }
    if (version != textVersion_ && (!textShown_.isValid() || textShown_.hasExpired(TextPeriodMs))) {
        textVersion_ = version;
        textShown_.start();
        Text->SetText(Summary(log_));
    }
}

void TStatisticsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    textShown_.invalidate();
    Refresh();
    refreshTimer_->start();
}

void TStatisticsWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    refreshTimer_->stop();
}

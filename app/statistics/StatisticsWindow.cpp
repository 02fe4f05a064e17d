// SPDX-License-Identifier: MIT
#include "app/statistics/StatisticsWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DecimalSeparator.h"
#include "app/statistics/IntervalPlot.h"
#include "app/statistics/PlotWidget.h"
#include "app/statistics/RatePlot.h"
#include "tools/runreport/RunLog.h"

namespace {

// How often the window looks whether the run moved on, and how often the
// text may change: a plot moves on every 100 ms period at most, and the eye
// gains little from more; numbers that change more than once a second
// cannot be read. A look costs some 0.6 ms of the window thread (drawing the
// data over the kept axes), laying out and painting the text some 0.8 ms:
// at 40000 kHz the window must stay well within 1 % of a core.
constexpr int RefreshPeriodMs = 200;
constexpr int TextPeriodMs = 1000;

QString Summary(const RunLog& log)
{
    if (!log.Started())
        return QStringLiteral("No run yet: the figures of a run show here once it starts.");
    return QString::fromStdString(TextStart(log.Header(), DecimalSeparator()) + "\n"
                                  + TextSummary(log.Statistics(), DecimalSeparator()));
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
        [this](QPaintDevice* device, QSize size) { DrawRateTrace(device, size, log_); }, this);
    RatePlot->setObjectName(QStringLiteral("RatePlot"));
    RatePlot->setAccessibleName(QStringLiteral("Words per second"));
    IntervalPlot = new TPlotWidget(
        [this](QSize size) { return IntervalAxesKey(size, Statistics()); },
        [this](QPaintDevice* device, QSize size) { DrawIntervalAxes(device, size, Statistics()); },
        [this](QPaintDevice* device, QSize size) { DrawIntervalBars(device, size, Statistics()); },
        this);
    IntervalPlot->setObjectName(QStringLiteral("IntervalPlot"));
    IntervalPlot->setAccessibleName(QStringLiteral("Frame intervals"));
    Text = new QPlainTextEdit(this);
    Text->setObjectName(QStringLiteral("StatisticsText"));
    Text->setAccessibleName(QStringLiteral("Run statistics"));
    Text->setReadOnly(true);
    Text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Text->setTabChangesFocus(true);
    Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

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
        Text->setPlainText(Summary(log_));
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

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

// At most this often: the eye gains nothing from more, and each look costs.
constexpr int RefreshPeriodMs = 100;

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
        [this](QPaintDevice* device, QSize size) { DrawRatePlot(device, size, log_); }, this);
    RatePlot->setObjectName(QStringLiteral("RatePlot"));
    RatePlot->setAccessibleName(QStringLiteral("Words per second"));
    IntervalPlot = new TPlotWidget(
        [this](QPaintDevice* device, QSize size) {
            if (log_.Started())
                DrawIntervalPlot(device, size, log_.Statistics());
            else
                DrawIntervalPlot(device, size, RunStatistics());
        },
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

void TStatisticsWindow::Refresh()
{
    if (log_.Version() == shownVersion_)
        return;
    shownVersion_ = log_.Version();
    RatePlot->Changed(RatePlotText(log_));
    IntervalPlot->Changed(log_.Started() ? IntervalPlotText(log_.Statistics())
                                         : IntervalPlotText(RunStatistics()));
    Text->setPlainText(Summary(log_));
}

void TStatisticsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
    refreshTimer_->start();
}

void TStatisticsWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    refreshTimer_->stop();
}

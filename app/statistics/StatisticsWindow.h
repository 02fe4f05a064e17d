// SPDX-License-Identifier: MIT
// The "Run statistics" window: the words per second over the run, the
// distribution of the frame intervals, and the run's counters and
// percentiles as text. It follows a run log that the main window feeds:
// while shown it looks at most 10 times a second whether the log changed,
// and while hidden not at all. Escape closes it.
#pragma once

#include <QWidget>

#include <cstdint>

class QPlainTextEdit;
class QTimer;
class RunLog;
class TPlotWidget;

class TStatisticsWindow : public QWidget {
public:
    // A top-level window of its own, which `owner` (the main window) keeps;
    // the log must outlive it.
    TStatisticsWindow(const RunLog& log, QWidget* owner);

    // Main thread: shows what the log holds now, if it changed since.
    void Refresh();

    TPlotWidget* RatePlot;
    TPlotWidget* IntervalPlot;
    QPlainTextEdit* Text;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const RunLog& log_;
    QTimer* refreshTimer_;
    uint64_t shownVersion_ = UINT64_MAX;
};

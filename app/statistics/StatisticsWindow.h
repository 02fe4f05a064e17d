// SPDX-License-Identifier: MIT
// The "Run statistics" window: the words per second over the run, the
// distribution of the frame intervals, and the run's counters and
// percentiles as text. It follows a run log that the main window feeds:
// while shown it looks twice a second whether the log changed (the text
// changes once a second at most), and while hidden not at all. Escape
// closes it.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>

class QTimer;
class RunLog;
class RunStatistics;
class TPlotWidget;
class TTextPanel;

class TStatisticsWindow : public QWidget {
public:
    // A top-level window of its own, which `owner` (the main window) keeps;
    // the log must outlive it.
    TStatisticsWindow(const RunLog& log, QWidget* owner);

    // Main thread: shows what the log holds now, if it changed since (the
    // text only if it has stood for a second).
    void Refresh();

    TPlotWidget* RatePlot;
    TPlotWidget* IntervalPlot;
    TTextPanel* Text;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The log's statistics, or none before the first run.
    const RunStatistics& Statistics() const;

    const RunLog& log_;
    QTimer* refreshTimer_;
    uint64_t plotsVersion_ = UINT64_MAX;
    uint64_t textVersion_ = UINT64_MAX;
    QElapsedTimer textShown_;
};

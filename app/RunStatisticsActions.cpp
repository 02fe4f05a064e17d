// SPDX-License-Identifier: MIT
// The two actions around a run's statistics: "Run statistics..." opens the
// statistics window, "Save run log..." saves the current or last run's log.
// Both are window shortcuts and items of one context menu, which the
// read-outs and the status list offer.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSlider>

#include <stdexcept>

#include "app/MainForm.h"
#include "app/MessageBox.h"
#include "app/statistics/RunLogFile.h"
#include "app/statistics/StatisticsWindow.h"

void TMainForm::CreateActions()
{
    RunStatisticsAction = new QAction(tr("Run statistics..."), this);
    RunStatisticsAction->setObjectName(QStringLiteral("RunStatisticsAction"));
    RunStatisticsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    SaveRunLogAction = new QAction(tr("Save run log..."), this);
    SaveRunLogAction->setObjectName(QStringLiteral("SaveRunLogAction"));
    SaveRunLogAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(RunStatisticsAction);
    addAction(SaveRunLogAction);

    ContextMenu = new QMenu(this);
    ContextMenu->setObjectName(QStringLiteral("RunContextMenu"));
    ContextMenu->addAction(RunStatisticsAction);
    ContextMenu->addAction(SaveRunLogAction);
    // The status list reports positions in its viewport.
    const std::pair<QWidget*, QWidget*> offering[] = {{Panel5, Panel5},
                                                      {RepLabel0, RepLabel0},
                                                      {RepLabel1, RepLabel1},
                                                      {RepLabel2, RepLabel2},
                                                      {RepLabel3, RepLabel3},
                                                      {RepLabel4, RepLabel4},
                                                      {StatusList, StatusList->viewport()}};
    for (const auto& [widget, origin] : offering) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, origin](const QPoint& at) { ContextMenu->popup(origin->mapToGlobal(at)); });
    }
}

void TMainForm::RunStatisticsClick(QObject*)
{
    if (!statisticsWindow_)
        statisticsWindow_ = new TStatisticsWindow(log_, this);
    statisticsWindow_->show();
    statisticsWindow_->raise();
    statisticsWindow_->activateWindow();
}

void TMainForm::SaveRunLogClick(QObject*)
{
    if (!log_.Started()) {
        MessageBox(this, QStringLiteral("No run yet: start one, and save its log then."),
                   QStringLiteral("Save run log"), QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    // The reports the timer still holds belong in the log.
    TakeHeldBackReports();
    try {
        SaveRunLogAs(this, log_);
    } catch (const std::runtime_error& error) {
        // The window's handler reads an error's text as Latin-1, as the
        // pattern file's bytes are shown; this one names a file in UTF-8.
        ShowApplicationError(QString::fromUtf8(error.what()));
    }
}

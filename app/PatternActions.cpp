// SPDX-License-Identifier: MIT
// The Pattern window as the main window reaches it: "Pattern..." (Ctrl+P,
// and the context menu of the device list and the button column), a file
// dropped on the window or named on the command line, and Use, which makes
// the shown table the one the next Start plays.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "app/MainForm.h"
#include "app/pattern/PatternWindow.h"
#include "platform/Ticks.h"

namespace {

// The file start-up loads the table from, in the working folder.
constexpr const char* kStartUpPattern = "DDS.txt";

} // namespace

void TMainForm::CreatePatternActions()
{
    PatternAction = new QAction(tr("Pattern..."), this);
    PatternAction->setObjectName(QStringLiteral("PatternAction"));
    PatternAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    addAction(PatternAction);
    // The run's context menu keeps its two items; the pattern has its own,
    // on the controls that choose what a run goes to.
    PatternMenu = new QMenu(this);
    PatternMenu->setObjectName(QStringLiteral("PatternContextMenu"));
    PatternMenu->addAction(PatternAction);
    const std::pair<QWidget*, QWidget*> offering[] = {{DeviceList, DeviceList->viewport()},
                                                      {Panel3, Panel3}};
    for (const auto& [widget, origin] : offering) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, origin](const QPoint& at) { PatternMenu->popup(origin->mapToGlobal(at)); });
    }
    setAcceptDrops(true);
}

std::string TMainForm::PatternSource() const
{
    return patternSource_.empty() ? kStartUpPattern : patternSource_;
}

void TMainForm::PatternClick(QObject*)
{
    if (!patternWindow_) {
        patternWindow_ = new PatternWindow(this);
        patternWindow_->ShowPatternFile(
            std::make_shared<const RunTable>(unit_.Pattern),
            QFileInfo(QLatin1String(kStartUpPattern)).absoluteFilePath());
        patternWindow_->SetClockKhz(uint32_t(WriteClockTrack->value()));
        patternWindow_->SetRunning(Session() != nullptr || StopButton->isEnabled());
        connect(patternWindow_, &PatternWindow::UseRequested, this,
                [this](std::shared_ptr<const RunTable> table, const QString& source) {
                    UsePattern(*table, source.toStdString());
                });
    }
    patternWindow_->show();
    patternWindow_->raise();
    patternWindow_->activateWindow();
}

void TMainForm::OpenPatternFile(const QString& path)
{
    PatternClick(this);
    patternWindow_->OpenFile(path);
}

void TMainForm::UsePattern(const RunTable& table, const std::string& source)
{
    // The run's table never changes under it (Use is off while one lasts).
    if (StopButton->isEnabled())
        return;
    unit_.Pattern = table;
    patternSource_ = source;
    // Start-up sets the counter's frequency once a pattern has loaded; a
    // table used here has loaded too.
    if (readouts_.TimerFrequency <= 0)
        readouts_.SetTimerFrequency(platform::TicksPerSecond);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (StartOutButton->isEnabled() && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    OpenPatternFile(file);
}

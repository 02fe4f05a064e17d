// SPDX-License-Identifier: MIT
#include "app/pattern/PatternWindow.h"

#include "app/compose/SignalTable.h"
#include "app/locale/DecimalSeparator.h"
#include "app/pattern/ExportOptionsDialog.h"
#include "app/pattern/ImportDialog.h"
#include "app/pattern/PatternTexts.h"
#include "app/patternview/PatternPanel.h"
#include "generate/ComposedPort.h"
#include "platform/SameFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Shows one table of runs and replaces it with a table handed in, a file read in the background or
// the signals composed in the window. All three ways end in Show(), which swaps table_, moves the
// file watch to the new source and refreshes texts and actions. read_ is set while a read is under
// way; Read() may run a nested event loop for it, so other slots can run in its middle, and those
// that open a file or hand the table on test read_ first. importOptions_ keeps how the source was
// read, for Reload(), and an empty sourcePath_ means a composed table.
const QString kComposed = QStringLiteral("composed");

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string Local(const QString& path)
{
    // File names go to the plain C++ code in the encoding Qt uses for the file system, which need
    // not be the UTF-8 that Utf8() expects of texts coming back.
    return QFile::encodeName(path).toStdString();
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& accessible)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(accessible);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

// A read that ends this soon is waited for without the window's events, so
// that a small file opens as it always has.
constexpr std::chrono::milliseconds kQuietWait{25};
// A read that lasts longer shows its progress and Cancel.
constexpr int kProgressDelayMs = 300;
constexpr int kProgressTickMs = 50;
// The bar counts thousandths of the file, since its int range could not hold the byte count of a
// very large one.
constexpr int kProgressSteps = 1000;

} // namespace

QString DroppedFile(const QMimeData* data)
{
    // Exactly one local file counts as a drop; several, or a remote one, give an empty path, which
    // both drag handlers take as nothing to open.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
        return {};
    return data->urls()[0].toLocalFile();
}

PatternWindow::PatternWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), source_(NewLabel(this, "SourceLabel", "Source")),
      words_(NewLabel(this, "WordsLabel", "Words and runs")),
      period_(NewLabel(this, "PeriodLabel", "Period")),
      notes_(NewLabel(this, "NotesLabel", "Notes on the file")),
      composeStatus_(NewLabel(this, "ComposeStatusLabel", "Composing")),
      panel_(new PatternPanel(this)), signals_(new SignalTable(this)),
      watcher_(new QFileSystemWatcher(this))
{
    setObjectName(QStringLiteral("PatternWindow"));
    setWindowTitle(QStringLiteral("Pattern"));
    setAccessibleName(QStringLiteral("Pattern"));
    setAcceptDrops(true);
    resize(900, 640);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    // Must come before the loop below, which reads the action pointers to make their buttons.
    CreateActions();
    for (QAction* action : {open_, reload_, use_, saveAs_, export_}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
        button->setAccessibleName(action->text());
        bar->addWidget(button);
    }
    bar->addStretch();
    // Added after the stretch, so the progress bar and Cancel sit at the right end of the bar.
    CreateOpenProgress(*bar);
    layout->addWidget(source_);
    layout->addWidget(words_);
    layout->addWidget(period_);
    layout->addWidget(notes_);
    auto* panes = new QSplitter(Qt::Vertical, this);
    panes->setObjectName(QStringLiteral("PatternPanes"));
    panes->setAccessibleName(QStringLiteral("The view and the signal table"));
    panes->addWidget(panel_);
    auto* compose = new QWidget(panes);
    compose->setObjectName(QStringLiteral("ComposePane"));
    compose->setAccessibleName(QStringLiteral("Compose"));
    auto* composeLayout = new QVBoxLayout(compose);
    composeLayout->setContentsMargins(0, 0, 0, 0);
    composeLayout->addWidget(signals_, 1);
    composeLayout->addWidget(composeStatus_);
    panes->addWidget(compose);
    // Spare height is shared 3 to 2 between the view and the compose pane.
    panes->setStretchFactor(0, 3);
    panes->setStretchFactor(1, 2);
    layout->addWidget(panes, 1);

    connect(signals_, &SignalTable::PortChanged, this, &PatternWindow::Compose);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &PatternWindow::SourceChangedOnDisk);
    // Reads *table_, so table_ has to hold a table, if only an empty one, from the start.
    UpdateTexts();
    UpdateActions();
}

PatternWindow::~PatternWindow()
{
    // The read goes first, while the members its callback uses still exist. Then the loop of a
    // Read() that may be further up the stack is told to quit, so that Read() goes on, finds its
    // QPointer null and returns without touching the window.
    read_.reset();
    if (waiting_)
        waiting_->quit();
}

void PatternWindow::CreateOpenProgress(QHBoxLayout& bar)
{
    openProgress_ = new QProgressBar(this);
    openProgress_->setObjectName(QStringLiteral("OpenProgress"));
    openProgress_->setAccessibleName(QStringLiteral("Reading the file"));
    openProgress_->setRange(0, kProgressSteps);
    openProgress_->setVisible(false);
    cancelOpen_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelOpen_->setObjectName(QStringLiteral("CancelOpenButton"));
    cancelOpen_->setAccessibleName(QStringLiteral("Cancel reading the file"));
    cancelOpen_->setVisible(false);
    bar.addWidget(openProgress_);
    bar.addWidget(cancelOpen_);
    openProgressTimer_ = new QTimer(this);
    openProgressTimer_->setInterval(kProgressTickMs);
    connect(openProgressTimer_, &QTimer::timeout, this, &PatternWindow::UpdateOpenProgress);
    connect(cancelOpen_, &QPushButton::clicked, this, [this] {
        // Only asks the read to stop. The waiting loop goes on until the read reports that it has
        // ended, and Read() then finds the outcome cancelled.
        if (read_)
            read_->Cancel();
    });
}

QAction* PatternWindow::AddAction(const char* name, const QString& text, const QKeySequence& keys)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Added to the window itself, so that the shortcut belongs to the window and not just to a
    // button.
    addAction(action);
    return action;
}

void PatternWindow::CreateActions()
{
    open_ = AddAction("OpenAction", QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    reload_ = AddAction("ReloadAction", QStringLiteral("Reload"), QKeySequence(Qt::Key_F5));
    use_ = AddAction("UseAction", QStringLiteral("Use"), QKeySequence(Qt::CTRL | Qt::Key_U));
    saveAs_ = AddAction("SaveAsAction", QStringLiteral("Save as..."),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    export_ =
        AddAction("ExportAction", QStringLiteral("Export..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(open_, &QAction::triggered, this, &PatternWindow::ChooseAndOpen);
    connect(reload_, &QAction::triggered, this, &PatternWindow::Reload);
    connect(use_, &QAction::triggered, this, &PatternWindow::Use);
    connect(saveAs_, &QAction::triggered, this, &PatternWindow::SaveAs);
    connect(export_, &QAction::triggered, this, &PatternWindow::Export);
}

void PatternWindow::ShowPatternFile(std::shared_ptr<const RunTable> table,
                                    const QString& sourcePath)
{
    // Reload() passes these options to Read(), where nullopt means a pattern file; options left
    // from an earlier import would have this file treated as an import.
    importOptions_.reset();
    notes_->clear();
    Show(std::move(table), sourcePath);
}

void PatternWindow::SetClockKhz(uint32_t clockKhz)
{
    clockKhz_ = clockKhz;
    // The view keeps a clock of its own, so it has to be told as well; the period text is worked
    // out again from clockKhz_.
    panel_->View()->SetClockKhz(clockKhz);
    UpdateTexts();
}

void PatternWindow::SetRunning(bool running)
{
    // A run blocks Open, Use and drops, but not Reload, which replaces the table of this window
    // only.
    running_ = running;
    UpdateActions();
}

QString PatternWindow::SourceName() const
{
    return sourcePath_.isEmpty() ? kComposed : QFileInfo(sourcePath_).fileName();
}

bool PatternWindow::OpenFile(const QString& path)
{
    if (running_ || read_)
        return false;
    const std::optional<Format> format = FormatOfExtension(Local(path));
    // An extension that names no import format means a pattern file, which is read without a
    // dialog.
    if (!format)
        return Read(path, std::nullopt);
    ImportDialog dialog(*format, clockKhz_, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return Read(path, dialog.Options());
}

bool PatternWindow::Read(const QString& path, const std::optional<ImportOptions>& options)
{
    // Tested here too, because Reload() comes without a test of its own and OpenFile() handles
    // events while its dialog is open.
    if (read_)
        return false;
    ReadRequest request{Local(path), std::nullopt, options.value_or(ImportOptions{})};
    // ImportFormat stays nullopt for a pattern file; the options' presence, not the extension
    // alone, makes the read an import.
    if (options)
        request.ImportFormat = FormatOfExtension(request.File);
    read_ = std::make_unique<BackgroundRead>(std::move(request), [this] {
        // On the read's thread: the window's own thread ends the wait.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The queued call can arrive after its read is over, or even during a later one,
                // so it ends the wait only when a loop is running and the read now held has ended.
                if (waiting_ && read_ && read_->Ended())
                    waiting_->quit();
            },
            Qt::QueuedConnection);
    });
    // Started before the quiet wait, so the delay before the progress bar appears counts from the
    // start of the read.
    readClock_.start();
    UpdateActions();
    // This wait blocks the window's thread; a read that ends within it needs neither the event
    // loop nor the progress bar.
    if (!read_->WaitFor(kQuietWait)) {
        // The events handled in the loop may destroy the window, after which no member may be
        // touched; the QPointer, a local, tells whether that happened.
        const QPointer<PatternWindow> alive(this);
        QEventLoop waiting;
        waiting_ = &waiting;
        openProgress_->setFormat(QStringLiteral("Reading %1: %p%").arg(QFileInfo(path).fileName()));
        // An earlier read of unknown size may have left the range at 0 to 0.
        openProgress_->setRange(0, kProgressSteps);
        openProgress_->setValue(0);
        openProgressTimer_->start();
        waiting.exec();
        // A window destroyed meanwhile has cancelled its read and waited for it.
        if (!alive)
            return false;
        // The loop is a local of this block, so the pointer to it must not outlive the block.
        waiting_ = nullptr;
        openProgressTimer_->stop();
        openProgress_->setVisible(false);
        cancelOpen_->setVisible(false);
        // The loop also ends when the program quits; the read goes with it.
        if (!read_->Ended())
            read_->Cancel();
    }
    ReadOutcome outcome = read_->TakeOutcome();
    // Released before anything is shown: ShowProblem() runs an event loop, in which a read_ still
    // set would keep Open, Use and Reload disabled.
    read_.reset();
    UpdateActions();
    if (outcome.Cancelled)
        return false;
    if (!outcome.Table) {
        ShowProblem(QStringLiteral("Open"), Utf8(outcome.Failure));
        return false;
    }
    // Only a successful read gets this far, so a cancelled or failed one leaves the old table with
    // its own options and notes.
    importOptions_ = options;
    QStringList lines;
    for (const std::string& note : outcome.Notes)
        lines << Utf8(note);
    notes_->setText(lines.join(QLatin1Char('\n')));
    // The absolute path keeps Reload() and the watch on the same file even if the current
    // directory changes.
    Show(std::make_shared<const RunTable>(std::move(*outcome.Table)),
         QFileInfo(path).absoluteFilePath());
    return true;
}

void PatternWindow::UpdateOpenProgress()
{
    if (!read_)
        return;
    const ReadProgress& progress = read_->Progress();
    // For a known size the value is bytes * 1000 / size, multiplied first because the division is
    // whole: 2500000 of 10000000 bytes give 250, shown as 25%. Bytes beyond the size are cut to
    // it, so the bar stops at 1000.
    if (progress.Size() == 0)
        openProgress_->setRange(0, 0); // a size not known: busy
    else
        openProgress_->setValue(int(std::min<uint64_t>(progress.Bytes(), progress.Size())
                                    * kProgressSteps / progress.Size()));
    // Shown only once the read has lasted: a short one never flashes it.
    if (readClock_.elapsed() >= kProgressDelayMs && !openProgress_->isVisible()) {
        openProgress_->setVisible(true);
        cancelOpen_->setVisible(true);
    }
}

void PatternWindow::Show(std::shared_ptr<const RunTable> table, const QString& sourcePath)
{
    table_ = std::move(table);
    // The old watch is dropped even when the same path is shown again; adding it anew watches the
    // file that is there now. Qt warns about an empty list, hence the test.
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    sourcePath_ = sourcePath;
    // A composed table has no file to watch.
    if (!sourcePath_.isEmpty())
        watcher_->addPath(sourcePath_);
    panel_->View()->SetTable(table_);
    UpdateTexts();
    UpdateActions();
}

void PatternWindow::ChooseAndOpen()
{
    if (running_ || read_)
        return;
    QFileDialog dialog(this, QStringLiteral("Open a pattern"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Patterns and imports (*.txt *.vcd *.csv *.wav *.flac "
                                          "*.aiff *.au *.raw *.bin)"),
                           QStringLiteral("Any file (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // OpenFile() tests running_ and read_ again, as a run may have begun while the dialog was
    // open.
    OpenFile(dialog.selectedFiles().constFirst());
}

void PatternWindow::Use()
{
    if (running_ || read_)
        return;
    // The receiver shares the table, which is const; a later Show() puts another one into table_
    // and leaves this one unchanged.
    emit UseRequested(table_, SourceName());
}

void PatternWindow::Reload()
{
    if (sourcePath_.isEmpty())
        return;
    // The options of the first reading are used again, so no dialog appears; nullopt reads a
    // pattern file.
    Read(sourcePath_, importOptions_);
}

void PatternWindow::SourceChangedOnDisk(const QString& path)
{
    // A save that renames a new file over the old one ends the watch on it.
    if (QFileInfo::exists(path) && !watcher_->files().contains(path))
        watcher_->addPath(path);
    // The signal may concern a source since replaced, and further changes may arrive while the box
    // below is open; neither brings up another question.
    if (path != sourcePath_ || askingToReload_)
        return;
    askingToReload_ = true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Reload?"),
                    QStringLiteral("%1 has changed on disk. Reload it? (A run keeps playing "
                                   "what it started with.)")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("ReloadBox"));
    box.setTextFormat(Qt::PlainText);
    const bool reload = box.exec() == QMessageBox::Yes;
    askingToReload_ = false;
    // The box ran an event loop, in which another table may have been shown; the answer then no
    // longer concerns the present source.
    if (reload && path == sourcePath_)
        Reload();
}

QString PatternWindow::ChooseOutput(const char* dialogName, const QString& title,
                                    const QString& filter)
{
    QFileDialog dialog(this, title);
    dialog.setObjectName(QLatin1String(dialogName));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    // Cancelled and refused both come back as an empty path. A refusal has been shown by then, so
    // the callers simply return.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString output = dialog.selectedFiles().constFirst();
    // As the tools never write their output over their input.
    if (!sourcePath_.isEmpty() && platform::SameFile(Local(sourcePath_), Local(output))) {
        ShowProblem(title, QStringLiteral("%1 is the table's source %2; it is not overwritten.")
                               .arg(output, sourcePath_));
        return {};
    }
    return output;
}

void PatternWindow::SaveAs()
{
    const QString output = ChooseOutput("SaveAsDialog", QStringLiteral("Save as"),
                                        QStringLiteral("Pattern files (*.txt)"));
    if (output.isEmpty())
        return;
    // The saved file does not become the source: sourcePath_ and the watch stay as they were. An
    // empty problem means success.
    const std::string problem = SavePatternFile(Local(output), table_->Runs());
    if (!problem.empty())
        ShowProblem(QStringLiteral("Save as"),
                    QStringLiteral("cannot write %1: %2").arg(output, Utf8(problem)));
}

void PatternWindow::Export()
{
    const QString output =
        ChooseOutput("ExportDialog", QStringLiteral("Export"),
                     QStringLiteral("VCD, CSV, sound or raw words (*.vcd *.csv *.wav *.flac *.aiff "
                                    "*.au *.raw *.bin)"));
    if (output.isEmpty())
        return;
    const std::optional<Format> format = FormatOfExtension(Local(output));
    if (!format) {
        ShowProblem(QStringLiteral("Export"),
                    QStringLiteral("which format is '%1'? Name it .vcd, .csv, .wav, .flac, "
                                   ".aiff, .au, .raw or .bin")
                        .arg(output));
        return;
    }
    // Checked before the options are asked for, so nobody fills in a dialog for an export that
    // cannot happen.
    if (table_->empty()) {
        ShowProblem(QStringLiteral("Export"), QStringLiteral("the table holds no word"));
        return;
    }
    // As `ddspattern export --clock`: the window's clock, 1000 kHz for the external one.
    ExportOptions options;
    // Stands for a format without a dialog; where there is one, its options replace the whole
    // struct.
    options.ClockKhz = clockKhz_ == 0 ? 1000 : clockKhz_;
    if (HasExportOptions(*format)) {
        ExportOptionsDialog dialog(*format, output, clockKhz_, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        options = dialog.Options();
    }
    // Failure comes in two forms: a returned text, where empty means success, and a thrown
    // FormatError, which is turned into text here so that it does not escape into the event loop.
    try {
        const std::string problem = ExportFile(Local(output), *format, table_->Runs(), options);
        if (!problem.empty())
            ShowProblem(QStringLiteral("Export"),
                        QStringLiteral("cannot write %1: %2").arg(output, Utf8(problem)));
    } catch (const FormatError& error) {
        ShowProblem(QStringLiteral("Export"), Utf8(FormatErrorText(Local(output), error, "frame")));
    }
}

void PatternWindow::Compose()
{
    const PortReport& report = signals_->Report();
    if (!report.Composable()) {
        std::string fault = report.Fault;
        // The fault of the whole report goes first; otherwise the first faulty row is named,
        // counted from 1, so row index 2 reads "Signal 3: ...". The loop stops once a fault is
        // found.
        for (size_t row = 0; fault.empty() && row < report.Rows.size(); ++row)
            if (!report.Rows[row].Fault.empty())
                fault = "Signal " + std::to_string(row + 1) + ": " + report.Rows[row].Fault;
        composeStatus_->setText(QStringLiteral("Not composed: ") + Utf8(fault));
        // The table last shown stays in place while the signals cannot be composed.
        return;
    }
    // Runs are gathered in a new table, so an exception halfway discards the partial result and
    // leaves the shown table untouched.
    auto table = std::make_shared<RunTable>();
    try {
        ComposeRuns(report.Signals, *report.Words,
                    [&](std::span<const WordRun> runs) { table->AppendRuns(runs); });
    } catch (const std::exception& error) {
        composeStatus_->setText(QStringLiteral("Not composed: ") + Utf8(error.what()));
        return;
    }
    // Must come before the move into Show() below, which leaves `table` null.
    composeStatus_->setText(QStringLiteral("Composed: ") + Utf8(WordsText(*table)));
    importOptions_.reset();
    notes_->clear();
    // The empty path marks the table as composed: nothing is watched and Reload is disabled.
    Show(std::move(table), QString());
}

void PatternWindow::ShowProblem(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("MessageBox"));
    // The texts contain file names, which must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void PatternWindow::UpdateTexts()
{
    source_->setText(QStringLiteral("Source: ") + SourceName());
    words_->setText(Utf8(WordsText(*table_)));
    period_->setText(QStringLiteral("Period: ")
                     + Utf8(PeriodText(table_->size(), clockKhz_, DecimalSeparator())));
}

void PatternWindow::UpdateActions()
{
    // During a read the table it would replace stays as it is: no other
    // read, and no Use of the table about to go.
    const bool reading = read_ != nullptr;
    open_->setEnabled(!running_ && !reading);
    use_->setEnabled(!running_ && !reading);
    // Does not depend on running_, unlike the two above; a composed table has no file to read
    // again.
    reload_->setEnabled(!sourcePath_.isEmpty() && !reading);
}

void PatternWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted only when a drop could be opened now, so the pointer shows a refusal during a run
    // or a read.
    if (!running_ && !read_ && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PatternWindow::dropEvent(QDropEvent* event)
{
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    // OpenFile() tests running_ and read_ itself, as either may have changed since the drag
    // entered.
    OpenFile(file);
}

void PatternWindow::closeEvent(QCloseEvent* event)
{
    // Closing does not wait for the read: it is asked to stop, and Read() returns false once it
    // has ended, with the old table kept.
    if (read_)
        read_->Cancel();
    QWidget::closeEvent(event);
}

// SPDX-License-Identifier: MIT
// The Pattern window: the table the main window's next Start plays, or one
// on its way there. It shows the table's source (a file's name, or
// "composed"), its words and runs, its period at the window's clock and the
// pattern view of it; it opens pattern files and the files `ddspattern
// import` reads, composes a port in its signal table, saves the table as a
// pattern file and exports it as `ddspattern export` does, with the
// export's options in a dialog. Use hands the shown table to the main
// window, which it knows only by that signal.
#pragma once

#include "interchange/BackgroundRead.h"
#include "interchange/InterchangeFile.h"
#include "pattern/RunTable.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class PatternPanel;
class QAction;
class QEventLoop;
class QFileSystemWatcher;
class QHBoxLayout;
class QLabel;
class QMimeData;
class QProgressBar;
class QPushButton;
class QTimer;
class SignalTable;

// Main thread: the local file a drop carries, empty when it carries none.
QString DroppedFile(const QMimeData* data);

// Every method on the window thread.
class PatternWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own (non-modal) over `parent`.
    explicit PatternWindow(QWidget* parent);
    // Cancels a read under way and waits for its thread.
    ~PatternWindow() override;

    // Shows `table`, read from the pattern file `sourcePath`, as Open shows it.
    void ShowPatternFile(std::shared_ptr<const RunTable> table, const QString& sourcePath);
    // The window's clock in kHz, 0 for the external one: the period's and
    // the view's times, and an import's sampling clock.
    void SetClockKhz(uint32_t clockKhz);
    // While a run lasts, Open and Use are off: the run's table never changes under it.
    void SetRunning(bool running);
    // Opens the file as Open... does, by its extension: a pattern file, or an
    // import with its options' dialog. The file is read on a thread of its
    // own while the window's events go on; a read that lasts shows its
    // progress and Cancel. Returns once the read has ended: false when it
    // failed (its message shown), was cancelled, or the dialog was; the
    // table then stays as it was. Refused (false) while a read is under way.
    bool OpenFile(const QString& path);
    // Whether a file is being read.
    bool Reading() const { return read_ != nullptr; }

    // The table shown, its source's name ("DDS.txt", "composed").
    std::shared_ptr<const RunTable> Table() const { return table_; }
    QString SourceName() const;

signals:
    // Use: the shown table for the next Start, with its source's name.
    void UseRequested(std::shared_ptr<const RunTable> table, const QString& sourceName);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Closing the window cancels a read under way.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    QAction* AddAction(const char* name, const QString& text, const QKeySequence& keys);
    void ChooseAndOpen();
    void Use();
    void SaveAs();
    void Export();
    void Reload();
    // The file at `path` read as its extension says, with `options` for an
    // import, on a thread of its own; shows the outcome. False when it
    // failed or was cancelled.
    bool Read(const QString& path, const std::optional<ImportOptions>& options);
    // The read's outcome waited for, the window's events going on meanwhile.
    // The progress bar and Cancel of a read that lasts, hidden until then.
    void CreateOpenProgress(QHBoxLayout& bar);
    void UpdateOpenProgress();
    void Show(std::shared_ptr<const RunTable> table, const QString& sourcePath);
    // The signal table's port composed into the view, or its fault shown.
    void Compose();
    void SourceChangedOnDisk(const QString& path);
    // A file name chosen in a save dialog of that object name, empty when
    // none; refused (with a box) when it is the table's source.
    QString ChooseOutput(const char* dialogName, const QString& title, const QString& filter);
    void ShowProblem(const QString& title, const QString& text);
    void UpdateTexts();
    void UpdateActions();

    std::shared_ptr<const RunTable> table_ = std::make_shared<RunTable>();
    // The file the table came from, empty when composed; and how it was
    // read, for Reload (none for a pattern file).
    QString sourcePath_;
    std::optional<ImportOptions> importOptions_;
    uint32_t clockKhz_ = 0;
    bool running_ = false;
    bool askingToReload_ = false;

    QLabel* source_;
    QLabel* words_;
    QLabel* period_;
    QLabel* notes_;
    QLabel* composeStatus_;
    PatternPanel* panel_;
    SignalTable* signals_;
    QFileSystemWatcher* watcher_;
    QAction* open_ = nullptr;
    QAction* use_ = nullptr;
    QAction* saveAs_ = nullptr;
    QAction* export_ = nullptr;
    QAction* reload_ = nullptr;

    // The read under way, none when none is; and the event loop that
    // waits for it.
    std::unique_ptr<BackgroundRead> read_;
    QEventLoop* waiting_ = nullptr;
    QProgressBar* openProgress_ = nullptr;
    QPushButton* cancelOpen_ = nullptr;
    QTimer* openProgressTimer_ = nullptr;
    QElapsedTimer readClock_;
};

// SPDX-License-Identifier: MIT
// What the window tests share: a fresh working folder with a pattern file, a
// fresh window, and an answerer for the modal boxes it shows.
#pragma once

#include <memory>
#include <vector>

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "app/MainForm.h"
#include "tests/recording_board/RecordingBoardControl.h"
#include "tests/support/TemporaryFolder.h"

// One modal box as the user saw it.
struct SeenBox {
    QString Text;
    QString Title;
    QMessageBox::Icon Icon;
    Qt::TextFormat Format;
};

// Answers every modal message box that opens while it lives, with one button
// or, for QMessageBox::NoButton, with the Escape key.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer);
    std::vector<SeenBox> Seen;

private:
    void Poll();
    QMessageBox::StandardButton Answer;
    QTimer Timer;
};

// A temporary working folder holding DDS.txt (unless told otherwise).
class WorkingFolder {
public:
    explicit WorkingFolder(const QByteArray* patternFile);
    ~WorkingFolder();

private:
    TemporaryFolder Folder;
    QString Previous;
};

// Creates the window as the program does (its start-up runs in the
// constructor) and shows it.
std::unique_ptr<TMainForm> CreateShownForm();

template <typename Control>
Control* ControlNamed(QWidget& form, const char* name)
{
    auto* control = form.findChild<Control*>(QLatin1String(name));
    if (!control)
        qFatal("no control named %s", name);
    return control;
}

// The recording test board, with a mark that hides the calls made before it.
class RecordingBoardAccess {
public:
    void Reset();
    void ClearCalls(); // sets the mark after the calls recorded so far
    std::vector<std::string> Calls() const;
    void SetDevices(uint32_t mask) { RecordingBoardControl::SetDevices(mask); }
    void SetDeviceInfo(uint32_t index, uint32_t productId, const std::string& name,
                       uint32_t reportedSize)
    {
        RecordingBoardControl::SetDeviceInfo(index, productId, name, reportedSize);
    }
    void SetFrameAnswer(uint32_t frame, uint32_t result, uint32_t bytes)
    {
        RecordingBoardControl::SetFrameAnswer(frame, result, bytes);
    }
    void SetFrameHook(RecordingBoard_FrameHook hook, void* context)
    {
        RecordingBoardControl::SetFrameHook(hook, context);
    }
    uint32_t FrameCount() const { return RecordingBoardControl::FrameCount(); }

private:
    size_t Mark = 0;
};
RecordingBoardAccess& RecordingBoard();

// Run control as the window shows it: the status lines of a start and of a
// stop, and the controls that a run switches.
inline const QStringList StartLines{"Starting output...", "Started."};
inline const QStringList StopLines{"Stopping...", "Stopping stream thread...",
                                   "Stopping write thread...", "Stopping read thread...",
                                   "Stopped."};
QStringList StatusLines(TMainForm& form);
// DetectButton, DeviceList, StartOutButton, WriteClockTrack, StopCheck and
// StopButton, whether each is enabled.
QList<bool> RunControlStates(TMainForm& form);
inline const QList<bool> Idle{true, true, true, true, true, false};
inline const QList<bool> Running{false, false, false, false, false, true};
// A close as the window system asks for it (the title bar's close button).
void CloseFromTheWindowSystem(QWidget& window);
// A mouse click on the push button of that name.
void Click(TMainForm& form, const char* button);
// Returns once the recording board has received `frames` frames (false after
// 2 s), without running the event loop.
bool WaitForFrames(uint32_t frames);

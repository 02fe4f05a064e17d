// SPDX-License-Identifier: MIT
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <thread>

#include "app/Application.h"

// Supports window tests with a shown form, a temporary working folder, scripted answers to message
// boxes, and a view of the recorded board calls. BoxAnswerer polls from a timer because a modal
// box runs its own event loop while the test's call is blocked. RecordingBoard() gives one shared
// object, so its mark carries over between tests until Reset. Controls are found by object name,
// and a missing one ends the test program.
BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton answer) : Answer(answer)
{
    connect(&Timer, &QTimer::timeout, this, &BoxAnswerer::Poll);
    Timer.start(5);
}

void BoxAnswerer::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    Seen.push_back({box->text(), box->windowTitle(), box->icon(), box->textFormat()});
    if (Answer == QMessageBox::NoButton)
        QTest::keyClick(box, Qt::Key_Escape);
    else if (QAbstractButton* button = box->button(Answer))
        button->click();
    else
        qFatal("the box has no such button");
}

WorkingFolder::WorkingFolder(const QByteArray* patternFile) : Previous(QDir::currentPath())
{
    QDir::setCurrent(QString::fromStdString(Folder.Path("")));
    if (patternFile) {
        QFile file(QStringLiteral("DDS.txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(*patternFile) != patternFile->size())
            qFatal("cannot write DDS.txt");
    }
}

WorkingFolder::~WorkingFolder()
{
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time Folder goes.
    QDir::setCurrent(Previous);
}

std::unique_ptr<TMainForm> CreateShownForm()
{
    InitialiseApplication();
    auto form = std::make_unique<TMainForm>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the window was not shown");
    return form;
}

void RecordingBoardAccess::Reset()
{
    RecordingBoardControl::Reset();
    Mark = 0;
}

void RecordingBoardAccess::ClearCalls()
{
    Mark = RecordingBoardControl::Calls().size();
}

std::vector<std::string> RecordingBoardAccess::Calls() const
{
    const std::vector<std::string> all = RecordingBoardControl::Calls();
    // Mark is an index into the full list: with Mark 4 and 6 calls recorded, the last two are
    // returned. The clamp yields an empty list if fewer calls than Mark are recorded.
    return std::vector<std::string>(all.begin() + long(std::min(Mark, all.size())), all.end());
}

RecordingBoardAccess& RecordingBoard()
{
    static RecordingBoardAccess board;
    return board;
}

QStringList StatusLines(TMainForm& form)
{
    auto* list = ControlNamed<QListWidget>(form, "StatusList");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QList<bool> RunControlStates(TMainForm& form)
{
    QList<bool> states;
    // The order must match Idle and Running, which are compared by position: StopButton is last.
    for (const char* name : {"DetectButton", "DeviceList", "StartOutButton", "WriteClockTrack",
                             "StopCheck", "StopButton"})
        states << ControlNamed<QWidget>(form, name)->isEnabled();
    return states;
}

void CloseFromTheWindowSystem(QWidget& window)
{
    QCloseEvent close;
    // Sent to the native window's handle, not through QWidget::close(), and handled before this
    // returns. The handle exists only once the window has been created natively.
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

void Click(TMainForm& form, const char* button)
{
    QTest::mouseClick(ControlNamed<QPushButton>(form, button), Qt::LeftButton);
}

bool WaitForFrames(uint32_t frames)
{
    for (int i = 0; i < 1000 && RecordingBoard().FrameCount() < frames; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Counts again, so a frame that came during the last sleep is not missed.
    return RecordingBoard().FrameCount() >= frames;
}

// SPDX-License-Identifier: MIT
// The program as a user runs it (the same window, the same end), on the
// recording board with frame 5 held for 60 s, worked by a script given as the
// argument: Start, then, once frame 5 is held,
//   stop  clicks Stop and closes the window while Stop waits;
//   yes   closes the window, answers Yes, and closes it again while Stop waits;
//   no    closes the window and answers No.
// It prints "closing" just before the close that must end it. HungFrameTest
// starts it in a folder holding DDS.txt, with the board's calls logged to a
// file (RECORDING_BOARD_LOG).
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "WindowFixture.h"
#include "app/Application.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HeldFrame = 5;

void Announce()
{
    std::printf("closing\n");
    std::fflush(stdout);
}

void AnnounceAndClose(TMainForm& form)
{
    Announce();
    CloseFromTheWindowSystem(form);
}

void RunScript(TMainForm& form, const QString& script)
{
    form.StartOutButton->click();
    while (RecordingBoardControl::FrameCount() < HeldFrame)
        std::this_thread::sleep_for(1ms);
    // Lives to the program's end: the close query may come at any time.
    static std::unique_ptr<BoxAnswerer> answerer;
    if (script == QLatin1String("stop")) {
        QTimer::singleShot(200, &form, [&form] { AnnounceAndClose(form); });
        form.StopButton->click();
    } else if (script == QLatin1String("yes")) {
        answerer = std::make_unique<BoxAnswerer>(QMessageBox::Yes);
        QTimer::singleShot(200, &form, [&form] { AnnounceAndClose(form); });
        form.close();
    } else if (script == QLatin1String("no")) {
        answerer = std::make_unique<BoxAnswerer>(QMessageBox::No);
        Announce();
        form.close();
    } else {
        qFatal("unknown script %s", qPrintable(script));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        qFatal("usage: HungFrameProgram stop|yes|no");
    const QString script = QString::fromLocal8Bit(argv[1]);
    RecordingBoardControl::ScopedFrameHook hold([](uint32_t frame, const uint16_t*, uint32_t) {
        if (frame == HeldFrame)
            std::this_thread::sleep_for(60s);
    });
    InitialiseApplication();
    TMainForm form;
    form.show();
    QTimer::singleShot(0, &form, [&] { RunScript(form, script); });
    return ExecMainWindow(form);
}

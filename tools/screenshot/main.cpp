// SPDX-License-Identifier: MIT
// Renders the window during a run to a PNG: started in a folder with a
// DDS.txt, on the board library it finds, it selects 40000 kHz, clicks Start,
// lets the run go for a second so the read-outs fill, grabs the window and
// stops the run. Usage: ddsgen-screenshot OUT.png
#include <QAbstractButton>
#include <QApplication>
#include <QSlider>
#include <QTimer>

#include <cstdio>

#include "app/Application.h"
#include "app/MainForm.h"

namespace {

constexpr int kClockKilohertz = 40000;
constexpr int kRunMilliseconds = 1000;

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: ddsgen-screenshot OUT.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    InitialiseApplication();
    TMainForm form;
    form.show();

    auto* track = form.findChild<QSlider*>(QStringLiteral("WriteClockTrack"));
    auto* start = form.findChild<QAbstractButton*>(QStringLiteral("StartOutButton"));
    auto* stop = form.findChild<QAbstractButton*>(QStringLiteral("StopButton"));
    if (!track || !start || !stop) {
        std::fprintf(stderr,
                     "ddsgen-screenshot: the window lacks its clock slider or run buttons\n");
        return 1;
    }

    int status = 1;
    track->setValue(kClockKilohertz);
    start->click();
    QTimer::singleShot(kRunMilliseconds, &form, [&] {
        if (form.grab().save(output, "PNG"))
            status = 0;
        else
            std::fprintf(stderr, "ddsgen-screenshot: cannot write %s\n", argv[1]);
        stop->click();
        application.quit();
    });
    application.exec();
    return status;
}

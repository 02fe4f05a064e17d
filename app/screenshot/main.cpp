// SPDX-License-Identifier: MIT
// Renders the window during a run to a PNG: started in a folder with a
// DDS.txt, on the board library it finds, it selects 40000 kHz, clicks Start,
// lets the run go for a second so the read-outs fill, grabs the window and
// stops the run. Given a second file, it also opens the "Run statistics"
// window with the run and grabs that after a few seconds more, so its plot
// of the words per second has points to show. With --pattern it renders the
// Pattern window instead (PatternShots.h): no board, no run.
// Usage: ddsgen-screenshot OUT.png [STATISTICS.png]
//        ddsgen-screenshot --pattern VIEW.png COMPOSE.png
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSlider>
#include <QTimer>

#include <cstdio>
#include <string_view>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/screenshot/PatternShots.h"

namespace {

constexpr int kClockKilohertz = 40000;
constexpr int kRunMilliseconds = 1000;
constexpr int kStatisticsMilliseconds = 4000;

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const bool pattern = argc == 4 && std::string_view(argv[1]) == "--pattern";
    if (!pattern && argc != 2 && argc != 3) {
        std::fprintf(stderr, "Usage: ddsgen-screenshot OUT.png [STATISTICS.png]\n"
                             "       ddsgen-screenshot --pattern VIEW.png COMPOSE.png\n");
        return 2;
    }
    if (pattern) {
        InitialiseApplication();
        return SavePatternShots(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString statistics = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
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
    const auto save = [&](QWidget& window, const QString& file) {
        if (window.grab().save(file, "PNG"))
            return true;
        std::fprintf(stderr, "ddsgen-screenshot: cannot write %s\n", qPrintable(file));
        return false;
    };
    QTimer::singleShot(kRunMilliseconds, &form, [&] {
        status = save(form, output) ? 0 : 1;
        if (statistics.isEmpty()) {
            stop->click();
            application.quit();
            return;
        }
        form.RunStatisticsAction->trigger();
        QTimer::singleShot(kStatisticsMilliseconds, &form, [&] {
            auto* window = form.findChild<QWidget*>(QStringLiteral("RunStatisticsWindow"));
            if (!window || !save(*window, statistics))
                status = 1;
            stop->click();
            application.quit();
        });
    });
    application.exec();
    return status;
}

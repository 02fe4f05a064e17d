// SPDX-License-Identifier: MIT
// The program's entry: one window, no settings. `ddsgen FILE` opens FILE in
// the Pattern window once the window is up, as its Open... does; without
// it, start-up is the window's alone.
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "app/Application.h"
#include "app/MainForm.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    InitialiseApplication();
    TMainForm form;
    const QRect screen = form.screen()->availableGeometry();
    form.move(screen.center() - form.rect().center());
    form.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const QString file = arguments.at(1);
        QTimer::singleShot(0, &form, [&form, file] { form.OpenPatternFile(file); });
    }
    return ExecMainWindow(form);
}

// SPDX-License-Identifier: MIT
// The program's entry: one window, no arguments, no settings.
#include <QApplication>
#include <QScreen>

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
    return ExecMainWindow(form);
}

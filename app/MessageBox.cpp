// SPDX-License-Identifier: MIT
#include "app/MessageBox.h"

#include <QApplication>

#include "text/FullStop.h"

QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text, const QString& title,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    // Without this Qt would put the application's name in an empty title.
    box.setWindowTitle(title);
    // exec runs a nested event loop until the box closes, so timers and report handlers can run
    // meanwhile. With standard buttons its result is the button's own value, hence the cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowApplicationError(const QString& message)
{
    const QString text = QString::fromStdString(WithFullStop(message.toStdString()));
    // With no active window, as while the main window is still being built, the box has no parent.
    MessageBox(QApplication::activeWindow(), text, QApplication::applicationDisplayName(),
               QMessageBox::Critical, QMessageBox::Ok);
}

// SPDX-License-Identifier: MIT
// Modal message boxes, always with plain text: messages may carry bytes from
// the pattern file, which must never be read as markup.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows a modal box and returns the button that closed it (Escape and the
// close box count as the escape button: Cancel when there is one).
QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text, const QString& title,
                                       QMessageBox::Icon icon,
                                       QMessageBox::StandardButtons buttons);

// The application's error display: empty title, error icon, one OK button;
// a full stop follows the message unless its last character sorts at or
// before '.'.
void ShowApplicationError(const QString& message);

// Runs an event handler; an error that leaves it is shown through the error
// display and the program goes on.
template <typename Handler>
void RunHandler(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowApplicationError(QString::fromLatin1(error.what()));
    }
}

// SPDX-License-Identifier: MIT
// Lines of text in a fixed-pitch font, painted as they are: far cheaper to
// change once a second than an editor's document, whose relayout costs the
// window thread several milliseconds each time. It takes the keyboard
// focus, gives its text as its accessible description, and Ctrl+C copies
// it.
#pragma once

#include <QString>
#include <QStringList>
#include "app/statistics/FocusWidget.h"

class TTextPanel : public TFocusWidget {
public:
    explicit TTextPanel(QWidget* parent);

    // Main thread (both).
    void SetText(const QString& text);
    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString text_;
    QStringList lines_;
};

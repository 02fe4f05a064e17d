// SPDX-License-Identifier: MIT
// A widget that paints itself and shows the keyboard focus with the style's
// focus frame, so that keyboard-only use can see where it is.
#pragma once

#include <QWidget>

class QPainter;

class TFocusWidget : public QWidget {
public:
    // Takes the focus by Tab and by click.
    explicit TFocusWidget(QWidget* parent);

protected:
    // Main thread, from paintEvent: the focus frame, if it has the focus.
    void PaintFocusFrame(QPainter& painter);
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

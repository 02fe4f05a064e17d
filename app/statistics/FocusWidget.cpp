// SPDX-License-Identifier: MIT
#include "app/statistics/FocusWidget.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

// Each gain or loss of focus schedules a repaint, in which a subclass's paintEvent calls
// PaintFocusFrame to draw the style's frame or leave it out.
TFocusWidget::TFocusWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TFocusWidget::PaintFocusFrame(QPainter& painter)
{
    if (!hasFocus())
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void TFocusWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TFocusWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

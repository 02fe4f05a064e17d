// SPDX-License-Identifier: MIT
#include "app/statistics/PlotWidget.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

TPlotWidget::TPlotWidget(DrawFunction draw, QWidget* parent)
    : QWidget(parent), draw_(std::move(draw))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 140);
}

void TPlotWidget::Changed(const QString& text)
{
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
    image_ = QImage();
    update();
}

QImage TPlotWidget::Render(QSize size, qreal devicePixelRatio) const
{
    QImage image(size * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    draw_(&image, size);
    return image;
}

void TPlotWidget::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (image_.isNull() || image_.deviceIndependentSize() != QSizeF(size())
        || image_.devicePixelRatio() != ratio)
        image_ = Render(size(), ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image_);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TPlotWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TPlotWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

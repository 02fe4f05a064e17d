// SPDX-License-Identifier: MIT
#include "app/statistics/PlotWidget.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

TPlotWidget::TPlotWidget(KeyFunction axesKey, DrawFunction axes, DrawFunction data, QWidget* parent)
    : QWidget(parent), axesKey_(std::move(axesKey)), axes_(std::move(axes)), data_(std::move(data))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 140);
}

void TPlotWidget::Changed(const QString& text)
{
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
    update();
}

void TPlotWidget::KeepAxes(QSize size, qreal devicePixelRatio)
{
    const std::string key = axesKey_(size) + ' ' + std::to_string(devicePixelRatio);
    if (key == axesImageKey_)
        return;
    axesImage_ = QImage(size * devicePixelRatio, QImage::Format_RGB32);
    axesImage_.setDevicePixelRatio(devicePixelRatio);
    axes_(&axesImage_, size);
    axesImageKey_ = key;
}

QImage TPlotWidget::Render(QSize size, qreal devicePixelRatio)
{
    KeepAxes(size, devicePixelRatio);
    QImage image = axesImage_; // a copy, once painted on
    data_(&image, size);
    return image;
}

void TPlotWidget::paintEvent(QPaintEvent*)
{
    // The data straight onto the widget, which paints at its ratio too:
    // no copy of the axes per paint.
    KeepAxes(size(), devicePixelRatioF());
    QPainter(this).drawImage(QPoint(0, 0), axesImage_);
    data_(this, size());
    if (hasFocus()) {
        QPainter painter(this);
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

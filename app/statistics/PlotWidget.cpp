// SPDX-License-Identifier: MIT
#include "app/statistics/PlotWidget.h"

#include <QPainter>

TPlotWidget::TPlotWidget(KeyFunction axesKey, DrawFunction axes, KeyFunction dataKey,
                         DrawFunction data, QWidget* parent)
    : TFocusWidget(parent), axesKey_(std::move(axesKey)), dataKey_(std::move(dataKey)),
      axes_(std::move(axes)), data_(std::move(data))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 140);
}

void TPlotWidget::Changed(const QString& text)
{
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
    // A run's statistics change with every frame, the picture far less often.
    std::string key = axesKey_(size()) + '|' + dataKey_(size());
    if (key == shownKey_)
        return;
    shownKey_ = std::move(key);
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
    QPainter painter(this);
    PaintFocusFrame(painter);
}

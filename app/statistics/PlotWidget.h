// SPDX-License-Identifier: MIT
// A widget that shows one plot: it draws into an image at the screen's
// device pixel ratio, so lines stay one device pixel sharp and text is
// rendered at the screen's resolution, at any size. The axes, with their
// labels, are most of the drawing's cost and change seldom: they are kept
// and drawn again only when they change; each paint draws the data over
// them. It takes the keyboard
// focus, and names its plot's content as its accessible description.
#pragma once

#include <functional>
#include <string>

#include <QImage>
#include "app/statistics/FocusWidget.h"

class TPlotWidget : public TFocusWidget {
public:
    // draw(device, logical size) paints a layer of the plot.
    using DrawFunction = std::function<void(QPaintDevice*, QSize)>;
    // Equal for two states whose axes, or whose data, are drawn alike at a
    // size.
    using KeyFunction = std::function<std::string(QSize)>;
    // The axes are drawn again only when their key changes; the data are
    // drawn over them at each paint.
    TPlotWidget(KeyFunction axesKey, DrawFunction axes, KeyFunction dataKey, DrawFunction data,
                QWidget* parent);

    // Main thread: paints anew if the picture changed; `text` says what it
    // shows.
    void Changed(const QString& text);
    // Main thread: the plot at a size and device pixel ratio, as painting
    // would show it.
    QImage Render(QSize size, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the axes again if their key or the ratio changed.
    void KeepAxes(QSize size, qreal devicePixelRatio);

    KeyFunction axesKey_, dataKey_;
    DrawFunction axes_, data_;
    std::string shownKey_; // of the picture last asked for
    // The axes as last drawn, and for which key and ratio.
    QImage axesImage_;
    std::string axesImageKey_;
};

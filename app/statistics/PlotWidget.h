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
#include <QWidget>

class TPlotWidget : public QWidget {
public:
    // draw(device, logical size) paints a layer of the plot.
    using DrawFunction = std::function<void(QPaintDevice*, QSize)>;
    // Equal for two states whose axes are drawn alike at a size.
    using KeyFunction = std::function<std::string(QSize)>;
    // The axes are drawn again only when their key changes; the data are
    // drawn over them at each paint after a change.
    TPlotWidget(KeyFunction axesKey, DrawFunction axes, DrawFunction data, QWidget* parent);

    // Main thread: draws the data anew at the next paint; `text` says what
    // it shows.
    void Changed(const QString& text);
    // Main thread: the plot at a size and device pixel ratio, as painting
    // would show it.
    QImage Render(QSize size, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Draws the axes again if their key or the ratio changed.
    void KeepAxes(QSize size, qreal devicePixelRatio);

    KeyFunction axesKey_;
    DrawFunction axes_, data_;
    // The axes as last drawn, and for which key and ratio.
    QImage axesImage_;
    std::string axesImageKey_;
};

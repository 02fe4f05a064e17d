// SPDX-License-Identifier: MIT
// A widget that shows one plot: it draws into an image at the screen's
// device pixel ratio, so lines stay one device pixel sharp and text is
// rendered at the screen's resolution, at any size. It takes the keyboard
// focus, and names its plot's content as its accessible description.
#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

class TPlotWidget : public QWidget {
public:
    // draw(device, logical size) paints the whole plot.
    using DrawFunction = std::function<void(QPaintDevice*, QSize)>;
    TPlotWidget(DrawFunction draw, QWidget* parent);

    // Main thread: draws anew at the next paint; `text` says what it shows.
    void Changed(const QString& text);
    // Main thread: the plot at a size and device pixel ratio, as painting
    // would show it.
    QImage Render(QSize size, qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DrawFunction draw_;
    QImage image_; // the last drawing, while nothing changed
};

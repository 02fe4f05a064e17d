// SPDX-License-Identifier: MIT
// The pieces every picture of this program is drawn with: a title band, a
// one-pixel frame around each plot area, grid lines, tick marks and labels,
// and round steps for the ticks. Plot areas hold traces; the frame lies just
// outside them, and grid lines are drawn before the traces, so neither ever
// covers a trace. Drawing is not antialiased: a pixel has exactly its
// colour. On a device with a device pixel ratio the coordinates are logical
// pixels, and text and lines are drawn at the device's resolution.
#pragma once

#include <QPainter>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cstddef>

namespace plot {

inline constexpr QRgb Background = 0xFFFFFFFF;
inline constexpr QRgb GridColour = 0xFFDCDCDC;
inline constexpr QRgb FrameColour = 0xFF808080;
inline constexpr QRgb TextColour = 0xFF202020;
// Room left of a plot for its value labels, and above it for its title.
inline constexpr int LeftMargin = 64;
inline constexpr int RightMargin = 16;
inline constexpr int TitleBand = 28;

// The smallest 1, 2 or 5 times a power of ten that is at least `least`.
size_t NiceStep(size_t least);

// A single plot's area in a picture of `size`: below the title band,
// between the margins, above `axisBand` pixels for its axis labels; at
// least one pixel each way.
QRect PlotArea(QSize size, int axisBand);

// Draws on a paint device; the thread that owns the device calls it (the
// main thread for a widget, any thread for an image).
class PlotPainter {
public:
    // Labels in an 11-pixel font.
    explicit PlotPainter(QPaintDevice* device);

    // The title in a 13-pixel bold font, left-aligned in the band.
    void Title(const QRect& band, const QString& title);
    // A single plot's page: the background over the whole size, the title
    // in the band above the area, the area's frame.
    void Page(QSize size, const QRect& area, const QString& title);
    // A one-pixel frame just outside the area.
    void Frame(const QRect& area);
    // A grid line across the area at row y, or down it at column x.
    void HorizontalGrid(const QRect& area, int y);
    void VerticalGrid(const QRect& area, int x);
    // A tick mark, 4 pixels long, from (x, top) down.
    void Tick(int x, int top);
    void Label(const QRect& box, int flags, const QString& text);
    // A value's label in the left margin, centred on row y.
    void ValueLabel(int y, const QString& text);
    // A tick with its label below an axis whose last row is axisBottom, and
    // the axis' name in the margin beneath the value labels.
    void AxisTick(int x, int axisBottom, const QString& text);
    void AxisName(int axisBottom, const QString& name);
    // For the traces, which each picture draws in its own way.
    QPainter& Painter() { return Painter_; }

private:
    QPainter Painter_;
};

} // namespace plot

// SPDX-License-Identifier: MIT
#include "tools/plot/PlotPainter.h"

#include <QFont>

namespace plot {

// Draws the shared parts of plots, such as titles, frames, grid lines and labels, through one
// QPainter, and picks round axis steps.
size_t NiceStep(size_t least)
{
    // Tries 1, 2, 5, 10, 20, 50 and so on: 12 gives 20, and 0 gives 1.
    for (size_t decade = 1;; decade *= 10)
        for (const size_t factor : {1, 2, 5})
            if (factor * decade >= least)
                return factor * decade;
}

PlotPainter::PlotPainter(QPaintDevice* device) : Painter_(device)
{
    QFont font = Painter_.font();
    font.setPixelSize(11);
    Painter_.setFont(font);
}

void PlotPainter::Title(const QRect& band, const QString& title)
{
    QFont font = Painter_.font();
    font.setPixelSize(13);
    font.setBold(true);
    // Keeps the larger bold font from reaching later labels, which rely on the constructor's font.
    Painter_.save();
    Painter_.setFont(font);
    Painter_.setPen(QColor::fromRgb(TextColour));
    Painter_.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, title);
    Painter_.restore();
}

void PlotPainter::Frame(const QRect& area)
{
    Painter_.save();
    Painter_.setPen(QColor::fromRgb(FrameColour));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so this outline
    // surrounds the area without covering it.
    Painter_.drawRect(area.adjusted(-1, -1, 0, 0));
    Painter_.restore();
}

void PlotPainter::HorizontalGrid(const QRect& area, int y)
{
    Painter_.fillRect(area.left(), y, area.width(), 1, QColor::fromRgb(GridColour));
}

void PlotPainter::VerticalGrid(const QRect& area, int x)
{
    Painter_.fillRect(x, area.top(), 1, area.height(), QColor::fromRgb(GridColour));
}

void PlotPainter::Tick(int x, int top)
{
    Painter_.fillRect(x, top, 1, 4, QColor::fromRgb(FrameColour));
}

void PlotPainter::Label(const QRect& box, int flags, const QString& text)
{
    Painter_.setPen(QColor::fromRgb(TextColour));
    Painter_.drawText(box, flags, text);
}

} // namespace plot

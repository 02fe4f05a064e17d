// SPDX-License-Identifier: MIT
#include "plot/PlotPainter.h"

#include <QFont>

#include <algorithm>

namespace plot {

// Turns plot sizes, rows and columns into QPainter calls at fixed pixel offsets. Page clears and
// frames a single plot; a picture with several plots calls Title and Frame itself. The value and
// axis helpers write through Label, which uses the font the constructor set, so a change of font
// elsewhere must be undone, as Title does with save and restore.
size_t NiceStep(size_t least)
{
    // Candidates rise as 1, 2, 5, 10, 20, so the first that fits is the smallest: 112 gives 200,
    // and 0 gives 1.
    for (size_t decade = 1;; decade *= 10)
        for (const size_t factor : {1, 2, 5})
            if (factor * decade >= least)
                return factor * decade;
}

QRect PlotArea(QSize size, int axisBand)
{
    return QRect(LeftMargin, TitleBand, std::max(1, size.width() - LeftMargin - RightMargin),
                 std::max(1, size.height() - TitleBand - axisBand));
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
    Painter_.save();
    Painter_.setFont(font);
    Painter_.setPen(QColor::fromRgb(TextColour));
    Painter_.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, title);
    Painter_.restore();
}

void PlotPainter::Page(QSize size, const QRect& area, const QString& title)
{
    Painter_.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgb(Background));
    Title(QRect(area.left(), 0, area.width(), TitleBand), title);
    Frame(area);
}

void PlotPainter::Frame(const QRect& area)
{
    Painter_.save();
    Painter_.setPen(QColor::fromRgb(FrameColour));
    // drawRect with a one-pixel pen covers one column and one row more than the rectangle's size,
    // so an area of columns 64 to 783 gets its frame at 63 and 784.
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

void PlotPainter::ValueLabel(int y, const QString& text)
{
    Label(QRect(0, y - 8, LeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter, text);
}

void PlotPainter::AxisTick(int x, int axisBottom, const QString& text)
{
    // The frame takes row axisBottom + 1, so the tick fills + 2 to + 5 and the text starts at + 6.
    Tick(x, axisBottom + 2);
    Label(QRect(x - 60, axisBottom + 6, 120, 14), Qt::AlignHCenter | Qt::AlignTop, text);
}

void PlotPainter::AxisName(int axisBottom, const QString& name)
{
    Label(QRect(0, axisBottom + 20, LeftMargin - 6, 14), Qt::AlignRight | Qt::AlignTop, name);
}

} // namespace plot

// SPDX-License-Identifier: MIT
// A picture of a pattern table as a logic analyser shows a port: the 16
// bits as lanes of high and low levels, D0 at the top, with the bit
// numbers on the left and the time axis in words below, and in seconds
// when the word clock is known. Columns hold words as in the analog
// preview: a column where a bit changes draws it at both levels. The
// pieces are drawn by functions of their own, which the window's pattern
// view draws with too.
#pragma once

#include "pattern/Pattern.h"
#include "pattern/RunIndex.h"
#include "plot/PlotPainter.h"
#include "preview/PreviewColumns.h"

#include <QImage>
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Where the lanes lie in an image of a given size (at least the preview's
// minimum), with room below for the seconds when `seconds`. Any thread.
class LaneLayout {
public:
    LaneLayout(QSize size, bool seconds);

    QRect Lanes() const { return Area; }
    QRect Lane(int bit) const;
    int Columns() const { return Area.width(); }
    int HighY(int bit) const;
    int LowY(int bit) const;

private:
    QRect Area;
    int LaneHeight;
};

// The thread that draws: the lanes' grid lines, their labels and frame.
void DrawLaneFrame(plot::PlotPainter& plot, const LaneLayout& layout);
// The thread that draws: the word axis below the lanes for the grid's
// columns up to `endWord`, with a clock (kHz, above 0) the seconds below it
// in the locale's decimal symbol.
void DrawLaneAxis(plot::PlotPainter& plot, const LaneLayout& layout, const ColumnGrid& grid,
                  size_t endWord, std::optional<double> clockKhz, const QLocale& locale);
// The thread that draws: the lanes of the grid's first `columns` columns,
// which lie within the table.
void DrawLaneTraces(QPainter& painter, const LaneLayout& layout, const RunTable& table,
                    const RunIndex& index, const ColumnGrid& grid, size_t columns);

// Renders the range (Count above 0, within the table) into an image of the
// size, titled `title`; with a clock (in kHz, above 0) the axis also
// reads in seconds. The thread that owns a QGuiApplication (for fonts).
QImage RenderLanes(const RunTable& table, PreviewRange range, QSize size, const QString& title,
                   std::optional<double> clockKhz);
QImage RenderLanes(const PatternTable& table, PreviewRange range, QSize size, const QString& title,
                   std::optional<double> clockKhz);

// Any thread. The rule by which `ddspattern preview` draws lanes by itself:
// the range is not a DAC trace when more than a third of its words jump
// from the word before by more than a quarter of the span between its
// lowest and highest word. Sines, ramps, squares and counters move in small
// steps or seldom; a port of separate signals jumps all the time.
bool LooksLikeSeparateBits(const RunTable& table, PreviewRange range);
bool LooksLikeSeparateBits(const PatternTable& table, PreviewRange range);

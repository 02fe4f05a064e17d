// SPDX-License-Identifier: MIT
// A picture of a pattern table: the words as an analog trace, as a DAC on the
// port would draw them (each word held until the next), above the 16 bit
// lanes as logic traces, D15 at the top. The x axis counts words, the analog
// trace's y axis spans the 16-bit codes 0000 to FFFF.
//
// Every pixel column of the plots stands for the words that fall into it; a
// column that holds several words draws the span of their values (and a lane
// both levels where its bit changes), so a long table shows its envelope and
// no word is dropped. Drawing is not antialiased: a trace pixel has exactly
// its trace's colour.
#pragma once

#include "pattern/Pattern.h"
#include "pattern/RunTable.h"
#include "pattern/RunIndex.h"
#include "plot/PlotPainter.h"
#include "preview/LaneColumn.h"
#include "preview/PreviewColumns.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cstddef>

inline constexpr QRgb kPreviewBackground = 0xFFFFFFFF;
inline constexpr QRgb kAnalogTraceColour = 0xFF1F5FBF;
inline constexpr QSize kMinimumPreviewSize{320, 360};
inline constexpr QSize kDefaultPreviewSize{1024, 640};

// Where the plots lie in an image of a given size (at least the minimum).
class PreviewLayout {
public:
    explicit PreviewLayout(QSize size);

    QRect Analog() const { return AnalogArea; }
    QRect Lane(int bit) const;
    // The plots share their columns: Analog().left() to Analog().right().
    int Columns() const { return AnalogArea.width(); }
    // The row of a 16-bit code in the analog plot, and a lane's two levels.
    int ValueY(unsigned value) const;
    int HighY(int bit) const;
    int LowY(int bit) const;

private:
    QRect AnalogArea;
    int LanesTop;
    int LaneHeight;
};

// The thread that draws: the analog plot's frame and value axis, the lanes'
// grid lines, labels and frame.
void DrawPreviewFrame(plot::PlotPainter& plot, const PreviewLayout& layout);
// The thread that draws: the word axis below both plots for the grid's
// columns up to `endWord`.
void DrawPreviewAxis(plot::PlotPainter& plot, const PreviewLayout& layout, const ColumnGrid& grid,
                     size_t endWord);
// The thread that draws: the analog trace and the lanes of the grid's first
// `columns` columns, which lie within the table.
void DrawPreviewTraces(QPainter& painter, const PreviewLayout& layout, const RunTable& table,
                       const RunIndex& index, const ColumnGrid& grid, size_t columns);

// Renders the range (Count above 0, within the table) into an image of the
// size, titled `title`. Needs a QGuiApplication for its fonts.
QImage RenderPreview(const RunTable& table, PreviewRange range, QSize size, const QString& title);
QImage RenderPreview(const PatternTable& table, PreviewRange range, QSize size,
                     const QString& title);

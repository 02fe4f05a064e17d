// SPDX-License-Identifier: MIT
// One pixel column of the bit lanes, as every timing diagram here draws it:
// a lane at its level, or a line from high to low where its bit changes.
#pragma once

#include "timing/ColumnSpan.h"
#include "pattern/Pattern.h"

#include <QColor>
#include <QPainter>
#include <QRgb>

inline constexpr QRgb kLaneTraceColour = 0xFF1E7A32;

// The thread that draws. Layout: the rows of each lane's levels (HighY(bit),
// LowY(bit)) for the kPortBits bits.
template <typename Layout>
void DrawLaneColumn(QPainter& painter, const Layout& layout, int x, const ColumnSpan& span)
{
    const QColor colour = QColor::fromRgb(kLaneTraceColour);
    for (int bit = 0; bit < kPortBits; ++bit) {
        const LaneLevel level = LevelOf(span, bit);
        const int top = level == LaneLevel::Low ? layout.LowY(bit) : layout.HighY(bit);
        const int bottom = level == LaneLevel::High ? layout.HighY(bit) : layout.LowY(bit);
        painter.fillRect(x, top, 1, bottom - top + 1, colour);
    }
}

// SPDX-License-Identifier: MIT
// What a rendered timing diagram shows of a lane in a plot column, for the
// tests that read the pattern view's pixels.
#pragma once

#include "preview/LanePreview.h"
#include "preview/LaneColumn.h"

#include <QImage>

// A lane's level in the picture's column: 'H', 'L', 'B' (both levels and
// the line between) or '?'.
inline char LevelAt(const QImage& image, const LaneLayout& layout, int column, int bit)
{
    const int x = layout.Lanes().left() + column;
    const bool high = image.pixel(x, layout.HighY(bit)) == kLaneTraceColour;
    const bool low = image.pixel(x, layout.LowY(bit)) == kLaneTraceColour;
    const bool between =
        image.pixel(x, (layout.HighY(bit) + layout.LowY(bit)) / 2) == kLaneTraceColour;
    if (high && low && between)
        return 'B';
    if (high && !low && !between)
        return 'H';
    if (low && !high && !between)
        return 'L';
    return '?';
}

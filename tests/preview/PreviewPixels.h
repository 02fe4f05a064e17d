// SPDX-License-Identifier: MIT
// What a pixel of a preview picture shows, by its colour.
#pragma once

#include "preview/PatternPreview.h"

#include <QImage>

inline bool IsAnalogTrace(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == kAnalogTraceColour;
}

inline bool IsLaneTrace(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == kLaneTraceColour;
}

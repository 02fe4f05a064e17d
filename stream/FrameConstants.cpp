// SPDX-License-Identifier: MIT
#include "stream/FrameConstants.h"

uint32_t FrameInterval(platform::Ticks length)
{
    const int64_t ticks = length.count();
    if (ticks > int64_t(IntervalTooLong))
        return IntervalTooLong;
    return uint32_t(ticks);
}

uint32_t FrameStatus(uint32_t result, uint32_t bytes, uint32_t asked)
{
    // Halving drops an odd byte. With 30720 words asked, 61440 bytes give 0, and 61438 bytes give
    // 4200000 + 30719 = 4230719.
    const uint32_t words = bytes >> 1;
    if (result == 0 && words != asked)
        return ShortFrameBase + words;
    return result;
}

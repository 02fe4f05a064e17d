// SPDX-License-Identifier: MIT
// 1. What one thread can copy when nothing else is in the way.
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "stream/FrameConstants.h"

#include <cstring>
#include <vector>

namespace bench {

double CeilingFramesPerSecond(double seconds)
{
    // The 1,000,000-word table expanded once, a frame's worth longer, so that
    // every frame is one contiguous copy.
    constexpr size_t Length = 1'000'000;
    const PatternTable table = NumberedPattern(Length);
    std::vector<uint16_t> expanded(table);
    expanded.insert(expanded.end(), table.begin(), table.begin() + FrameWords);
    std::vector<uint16_t> frame(FrameWords);
    size_t index = 0;
    return ItemsPerSecond(seconds, 1, [&] {
        std::memcpy(frame.data(), expanded.data() + index, FrameWords * sizeof(uint16_t));
        index = (index + FrameWords) % Length;
        // Keeps the compiler from dropping copies nobody reads.
        asm volatile("" : : "r"(frame.data()) : "memory");
    });
}

} // namespace bench

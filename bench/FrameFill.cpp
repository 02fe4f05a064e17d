// SPDX-License-Identifier: MIT
// 3, beside the pipeline: the write thread's fill of a frame alone, from the
// table's runs and from the table written out.
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "stream/FrameConstants.h"

#include <vector>

namespace bench {

double FillFramesPerSecond(const RunTable& table, RunCursor::Mode mode, double seconds)
{
    RunCursor cursor(table, mode);
    std::vector<uint16_t> frame(FrameWords);
    return ItemsPerSecond(seconds, 1, [&] {
        cursor.Fill(frame.data(), FrameWords);
        // Keeps the compiler from dropping fills nobody reads.
        asm volatile("" : : "r"(frame.data()) : "memory");
    });
}

} // namespace bench

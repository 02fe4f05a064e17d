// SPDX-License-Identifier: MIT
// Beside 7 and 8: the write thread's work with no pipeline around it. A run
// must copy every frame out of the table, and with a fill queue of 30 frames
// a buffer is written again only after some 30 others, so each copy meets
// memory no cache still holds as the ceiling's one reused frame is held.
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "stream/FrameConstants.h"
#include "stream/ReadThread.h"
#include "stream/WriteThread.h"

#include <vector>

namespace bench {

double PacedCopyCpuSeconds(const RunTable& table, int64_t periodNs, double seconds)
{
    // Every frame a run can hold at once: the full fill queue, a batch
    // waiting to be freed and the batch being filled.
    constexpr size_t InFlight =
        TWriteThread::QueueSlots + TReadThread::FreeBatch + TWriteThread::RefillBatch;
    std::vector<std::vector<uint16_t>> buffers(InFlight, std::vector<uint16_t>(FrameWords));
    RunCursor cursor(table);
    size_t next = 0;
    const double cpuBefore = ThisThreadCpuSeconds();
    AtPace(periodNs * TWriteThread::RefillBatch, seconds, [&](int64_t) {
        for (int32_t i = 0; i < TWriteThread::RefillBatch; ++i) {
            uint16_t* frame = buffers[next].data();
            next = (next + 1) % InFlight;
            cursor.Fill(frame, FrameWords);
            // Keeps the compiler from dropping fills nobody reads.
            asm volatile("" : : "r"(frame) : "memory");
        }
    });
    return ThisThreadCpuSeconds() - cpuBefore;
}

} // namespace bench

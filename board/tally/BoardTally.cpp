// SPDX-License-Identifier: MIT
#include "board/tally/BoardTally.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "board/Velmar.h"
#include "board/simulated/VelmarSimulation.h"

namespace {

// Stands in front of the board library's DIO_StreamFrame: each call is passed on, its result is
// sorted into these shared counters, and the status goes back unchanged. Callers measure a stretch
// of work by subtracting two BoardTallySoFar snapshots.
std::atomic<uint64_t> Frames{0}, Failed{0}, Short{0}, Underruns{0}, Discontinuities{0};

using StreamFrameCall = uint32_t (*)(uint32_t, uint32_t, uint16_t*, uint32_t*);

StreamFrameCall LibraryStreamFrame()
{
    // RTLD_NEXT searches after this object, so the lookup does not find the wrapper itself and
    // recurse. The static runs it once, even when several threads make the first call together.
    static const StreamFrameCall call = [] {
        auto found = reinterpret_cast<StreamFrameCall>(dlsym(RTLD_NEXT, "DIO_StreamFrame"));
        if (!found) {
            std::fprintf(stderr, "DIO_StreamFrame not found in the board library\n");
            std::abort();
        }
        return found;
    }();
    return call;
}

void Count(uint32_t status, uint32_t bytes, uint32_t frameBytes)
{
    // Relaxed order is enough because no other data is published through these counts. A frame
    // adds to Frames and to at most one other counter.
    Frames.fetch_add(1, std::memory_order_relaxed);
    if (status == VELMAR_SIM_STATUS_UNDERRUN)
        Underruns.fetch_add(1, std::memory_order_relaxed);
    else if (status == VELMAR_SIM_STATUS_DISCONTINUITY)
        Discontinuities.fetch_add(1, std::memory_order_relaxed);
    else if (status != 0)
        Failed.fetch_add(1, std::memory_order_relaxed);
    else if (bytes != frameBytes)
        Short.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

BoardTally BoardTally::operator-(const BoardTally& earlier) const
{
    // The argument must be the older snapshot, since unsigned differences would wrap.
    return {Frames - earlier.Frames, Failed - earlier.Failed, Short - earlier.Short,
            Underruns - earlier.Underruns, Discontinuities - earlier.Discontinuities};
}

BoardTally BoardTallySoFar()
{
    // A frame being counted during these loads may show in Frames before its status does.
    return {Frames.load(), Failed.load(), Short.load(), Underruns.load(), Discontinuities.load()};
}

// Defined in the executable, so the pipeline's calls land here first; the
// library's own function does the work.
extern "C" uint32_t DIO_StreamFrame(uint32_t DeviceIndex, uint32_t FrameWords, uint16_t* Frame,
                                    uint32_t* BytesTransferred)
{
    const uint32_t status = LibraryStreamFrame()(DeviceIndex, FrameWords, Frame, BytesTransferred);
    Count(status, BytesTransferred ? *BytesTransferred : 0, FrameWords * 2);
    return status;
}

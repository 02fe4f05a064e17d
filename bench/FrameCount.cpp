/*
 * Counts frames by standing in front of the board library's DIO_StreamFrame: the wrapper adds one
 * to a shared atomic, then forwards the call unchanged and returns its result.
 */
#include "bench/FrameCount.h"

#include "board/Velmar.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace bench {

namespace {

std::atomic<uint64_t> Frames{0};

using StreamFrameCall = uint32_t (*)(uint32_t, uint32_t, uint16_t*, uint32_t*);

StreamFrameCall LibraryStreamFrame()
{
    static const StreamFrameCall call = [] {
        // RTLD_NEXT looks past this executable; a plain lookup would find the wrapper below, which
        // would then call itself without end.
        auto found = reinterpret_cast<StreamFrameCall>(dlsym(RTLD_NEXT, "DIO_StreamFrame"));
        if (!found) {
            std::fprintf(stderr, "DIO_StreamFrame not found in the board library\n");
            std::abort();
        }
        return found;
    }();
    return call;
}

} // namespace

uint64_t FramesSent()
{
    return Frames.load(std::memory_order_relaxed);
}

} // namespace bench

// Defined in the executable, so the pipeline's calls land here first; the
// library's own function does the work.
extern "C" uint32_t DIO_StreamFrame(uint32_t DeviceIndex, uint32_t FrameWords, uint16_t* Frame,
                                    uint32_t* BytesTransferred)
{
    // Counted before the call, so a frame counts whatever the board answers.
    bench::Frames.fetch_add(1, std::memory_order_relaxed);
    return bench::LibraryStreamFrame()(DeviceIndex, FrameWords, Frame, BytesTransferred);
}

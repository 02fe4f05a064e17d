// SPDX-License-Identifier: MIT
#include "stream/WriteThread.h"

#include "platform/Sleep.h"
#include "stream/FrameBuffer.h"
#include "stream/FrameConstants.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

TWriteThread::TWriteThread(FrameSource& Source) : source_(Source)
{
    fillQueue_.SetProducerBatch(RefillBatch);
}

TWriteThread::~TWriteThread()
{
    // Has to happen in this body: the running thread uses `fillQueue_`, a member that is destroyed
    // once the body ends.
    StopAndWait();
}

void TWriteThread::StopAndWait()
{
    TerminateAndWait();
}

void TWriteThread::WakeForStop()
{
    // The thread can be asleep in either of two places, waiting for a slot or inside the source's
    // fill, so both get a wake-up.
    fillQueue_.WakeProducer();
    source_.WakeForStop();
}

void TWriteThread::Execute(std::stop_token stop)
{
    NameCurrentThread("ddsgen-write");
    Produce(source_, stop);
}

void TWriteThread::Produce(FrameSource& source, const std::stop_token& stop)
{
    // A source that reads its input fills several frames per call when
    // that many slots are free; the frames then go into the queue together.
    const size_t batch = std::clamp<size_t>(source.BatchFrames(), 1, RefillBatch);
    std::array<FrameBuffer, RefillBatch> buffers;
    std::array<uint16_t*, RefillBatch> blocks{};
    std::array<FrameFill, RefillBatch> fills;
    std::array<Frame, RefillBatch> frames;
    do {
        // The slot gained here may be just the wake-up from WakeForStop, so the stop is tested
        // before anything is filled.
        fillQueue_.ClaimSlot();
        if (stop.stop_requested())
            return;
        buffers[0] = AllocateFrameBuffer();
        // Without memory for the first frame the thread keeps its slot and tries again after a
        // sleep, until a buffer comes or the stop does.
        while (!buffers[0]) {
            if (stop.stop_requested()) {
                fillQueue_.ReturnSlot();
                return;
            }
            platform::Sleep(1);
            buffers[0] = AllocateFrameBuffer();
        }
        size_t claimed = 1;
        // Further slots are taken only if they are free now, so a batch never delays the first
        // frame: with a batch of 8 and three slots free, three frames are filled. A failed
        // allocation merely shortens the batch.
        while (claimed < batch && fillQueue_.TryClaimSlot()) {
            buffers[claimed] = AllocateFrameBuffer();
            if (!buffers[claimed]) {
                fillQueue_.ReturnSlot();
                break;
            }
            ++claimed;
        }
        for (size_t i = 0; i < claimed; ++i)
            blocks[i] = buffers[i].get();
        const size_t filled =
            source.FillFrames(std::span(blocks).first(claimed), std::span(fills).first(claimed));
        for (size_t i = 0; i < filled; ++i)
            frames[i] = Frame{std::move(buffers[i]), fills[i].Words, fills[i].Last};
        fillQueue_.PutAll(std::span(frames).first(filled));
        // The source may fill fewer frames than it was offered. With 8 claimed and 3 filled, five
        // buffers are freed and five slots go back, which keeps claims and queued frames equal.
        for (size_t i = filled; i < claimed; ++i) {
            buffers[i].reset();
            fillQueue_.ReturnSlot();
        }
        if (filled > 0 && fills[filled - 1].Last) {
            // Nothing more comes: a run waiting for a primed queue starts.
            fillQueue_.ClaimFreeSlots();
            return;
        }
    } while (!stop.stop_requested());
}

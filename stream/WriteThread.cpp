// SPDX-License-Identifier: MIT
#include "stream/WriteThread.h"

#include "platform/Sleep.h"
#include "stream/FrameBuffer.h"
#include "stream/FrameConstants.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Fills a frame with the pattern words from `index` on, wrapping at the end
// of the table, and returns the index the next frame starts at. Works in
// whole runs: the first lap comes from the table, and from then on the frame
// repeats itself with the table's length as period, so the filled part is
// copied forward in ever larger blocks.
size_t FillFrame(uint16_t* frame, const uint16_t* pattern, size_t length, size_t index)
{
    size_t filled = std::min<size_t>(length - index, FrameWords);
    std::memcpy(frame, pattern + index, filled * sizeof *frame);
    if (filled < FrameWords) {
        const size_t head = std::min<size_t>(index, FrameWords - filled);
        std::memcpy(frame + filled, pattern, head * sizeof *frame);
        filled += head;
    }
    while (filled < FrameWords) {
        const size_t period = filled - filled % length;
        const size_t block = std::min<size_t>(period, FrameWords - filled);
        std::memcpy(frame + filled, frame + filled - period, block * sizeof *frame);
        filled += block;
    }
    return (index + FrameWords) % length;
}

} // namespace

TWriteThread::TWriteThread(const std::vector<uint16_t>& Pattern) : pattern_(Pattern)
{
    fillQueue_.SetProducerBatch(RefillBatch);
}

TWriteThread::~TWriteThread()
{
    StopAndWait();
}

void TWriteThread::StopAndWait()
{
    TerminateAndWait();
}

void TWriteThread::WakeForStop()
{
    fillQueue_.WakeProducer();
}

void TWriteThread::Execute(std::stop_token stop)
{
    NameCurrentThread("ddsgen-write");
    const size_t length = pattern_.size();
    if (length == 0)
        return;
    size_t index = 0;
    do {
        fillQueue_.ClaimSlot();
        if (stop.stop_requested())
            return;
        FrameBuffer buffer = AllocateFrameBuffer();
        while (!buffer) {
            if (stop.stop_requested()) {
                fillQueue_.ReturnSlot();
                return;
            }
            platform::Sleep(1);
            buffer = AllocateFrameBuffer();
        }
        index = FillFrame(buffer.get(), pattern_.data(), length, index);
        fillQueue_.Put(std::move(buffer));
    } while (!stop.stop_requested());
}

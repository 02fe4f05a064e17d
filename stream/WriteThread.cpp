// SPDX-License-Identifier: MIT
#include "stream/WriteThread.h"

#include "platform/Sleep.h"
#include "stream/FrameBuffer.h"
#include "stream/FrameConstants.h"
#include "stream/RunsSource.h"

#include <utility>

TWriteThread::TWriteThread(const RunTable& Pattern) : pattern_(&Pattern)
{
    fillQueue_.SetProducerBatch(RefillBatch);
}

TWriteThread::TWriteThread(FrameSource& Source) : source_(&Source)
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
    if (source_ != nullptr)
        source_->WakeForStop();
}

void TWriteThread::Execute(std::stop_token stop)
{
    NameCurrentThread("ddsgen-write");
    if (source_ != nullptr) {
        Produce(*source_, stop);
        return;
    }
    if (pattern_->empty())
        return;
    RunsSource runs(*pattern_);
    Produce(runs, stop);
}

void TWriteThread::Produce(FrameSource& source, const std::stop_token& stop)
{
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
        const FrameFill fill = source.Fill(buffer.get());
        fillQueue_.Put(Frame{std::move(buffer), fill.Words, fill.Last});
        if (fill.Last) {
            // Nothing more comes: a run waiting for a primed queue starts.
            fillQueue_.ClaimFreeSlots();
            return;
        }
    } while (!stop.stop_requested());
}

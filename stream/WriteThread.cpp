// SPDX-License-Identifier: MIT
#include "stream/WriteThread.h"

#include "pattern/RunCursor.h"
#include "platform/Sleep.h"
#include "stream/FrameBuffer.h"
#include "stream/FrameConstants.h"

#include <utility>

TWriteThread::TWriteThread(const RunTable& Pattern) : pattern_(Pattern)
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
    if (pattern_.empty())
        return;
    RunCursor cursor(pattern_);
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
        cursor.Fill(buffer.get(), FrameWords);
        fillQueue_.Put(std::move(buffer));
    } while (!stop.stop_requested());
}

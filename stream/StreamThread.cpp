// SPDX-License-Identifier: MIT
#include "stream/StreamThread.h"

#include "board/Velmar.h"
#include "platform/Priority.h"
#include "stream/FrameConstants.h"

#include <utility>

TStreamThread::TStreamThread(int32_t DeviceIndex, FrameQueue& FillQueue, FrameQueue& ReleaseQueue,
                             FrameReportSink& Sink, const StreamLimit& Limit)
    : deviceIndex_(DeviceIndex), fillQueue_(FillQueue), releaseQueue_(ReleaseQueue), sink_(Sink),
      limit_(Limit)
{
}

TStreamThread::~TStreamThread()
{
    TerminateAndWait();
}

void TStreamThread::EndRun()
{
    Terminate();
    sink_.StreamDone();
}

bool TStreamThread::LimitReached(uint32_t words, platform::Ticks end)
{
    bool reached = false;
    if (limit_.StopAtLimit) {
        limitTotal_ += words;
        reached = reached || int32_t(limitTotal_) > TransferLimit;
    }
    if (limit_.Frames != 0)
        reached = reached || ++frames_ >= limit_.Frames;
    if (limit_.Words != 0) {
        words_ += words;
        reached = reached || words_ >= limit_.Words;
    }
    if (limit_.MaxTicks != 0)
        reached = reached || (end - first_).count() > limit_.MaxTicks;
    return reached;
}

void TStreamThread::Execute(std::stop_token stop)
{
    NameCurrentThread("ddsgen-stream");
    platform::RaiseCurrentThreadPriority();
    platform::Ticks last = platform::TicksNow();
    first_ = last;
    do {
        // Each interval starts where the previous one ended, so the wait for
        // a filled buffer and the bookkeeping count towards the frame.
        const platform::Ticks start = last;
        Frame frame = fillQueue_.Take();
        // Woken by the owner's stop while no frame came (a silent source).
        if (!frame.Buffer)
            return;
        // The source ended on a frame boundary: nothing is left to send.
        if (frame.Words == 0) {
            EndRun();
            return;
        }
        const uint32_t asked = frame.Words;
        const bool sourceEnded = frame.Last;
        uint32_t bytes = 0;
        const uint32_t result =
            DIO_StreamFrame(uint32_t(deviceIndex_), asked, frame.Buffer.get(), &bytes);
        last = platform::TicksNow();
        const uint32_t interval = FrameInterval(last - start);
        // Never a wait for the read thread: a sent buffer with no room left
        // in the release queue (a read thread 256 frames behind) is freed
        // here, which costs no more than the read thread's own release.
        if (releaseQueue_.TryClaimSlot())
            releaseQueue_.Put(std::move(frame));
        else
            frame.Buffer.reset();
        const uint32_t words = bytes >> 1;
        sink_.FrameDone(interval, FrameStatus(result, bytes, asked), words);
        // Both counted: a limit's totals see every frame.
        const bool limitReached = LimitReached(words, last);
        if (limitReached || sourceEnded)
            EndRun();
    } while (!stop.stop_requested());
}

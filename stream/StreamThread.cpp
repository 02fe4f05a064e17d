// SPDX-License-Identifier: MIT
#include "stream/StreamThread.h"

#include "board/Velmar.h"
#include "platform/PerformanceCounter.h"
#include "platform/Priority.h"
#include "stream/FrameConstants.h"

#include <utility>

TStreamThread::TStreamThread(int32_t DeviceIndex, FrameQueue& FillQueue, FrameQueue& ReleaseQueue,
                             FrameOutlet& Outlet, const StreamLimit& Limit)
    : deviceIndex_(DeviceIndex), fillQueue_(FillQueue), releaseQueue_(ReleaseQueue),
      outlet_(Outlet), limit_(Limit)
{
}

TStreamThread::~TStreamThread()
{
    TerminateAndWait();
}

bool TStreamThread::LimitReached(uint32_t words, int64_t endCount)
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
    if (limit_.Ticks != 0)
        reached = reached || endCount - firstCount_ > limit_.Ticks;
    return reached;
}

void TStreamThread::Execute()
{
    NameCurrentThread("ddsgen-stream");
    platform::RaiseCurrentThreadPriority();
    int64_t LastCount = platform::QueryPerformanceCounter();
    firstCount_ = LastCount;
    do {
        // Each interval starts where the previous one ended, so the wait for
        // a filled buffer and the bookkeeping count towards the frame.
        const int64_t StartCount = LastCount;
        FrameBuffer buffer = fillQueue_.Take();
        uint32_t bytes = 0;
        const uint32_t result =
            DIO_StreamFrame(uint32_t(deviceIndex_), FrameWords, buffer.get(), &bytes);
        LastCount = platform::QueryPerformanceCounter();
        const uint32_t interval = FrameInterval(LastCount - StartCount);
        releaseQueue_.ClaimSlot();
        releaseQueue_.Put(std::move(buffer));
        const uint32_t words = bytes >> 1;
        outlet_.FrameDone(interval, FrameStatus(result, bytes), words);
        if (LimitReached(words, LastCount)) {
            Terminate();
            outlet_.StreamDone();
        }
    } while (!Terminated());
}

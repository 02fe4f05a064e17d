// SPDX-License-Identifier: MIT
// The stream thread: hands each filled buffer to the board, times it, passes
// it on for freeing and reports every frame to the run's sink.
#pragma once

#include "platform/Thread.h"
#include "platform/Ticks.h"
#include "stream/FrameReportSink.h"
#include "stream/FrameQueue.h"
#include "stream/StreamLimit.h"

#include <cstdint>

// Sends each filled frame to the board, times it and reports it to the sink.
class TStreamThread : public platform::TThread {
public:
    // The queues and the sink must outlive the thread.
    TStreamThread(int32_t DeviceIndex, FrameQueue& FillQueue, FrameQueue& ReleaseQueue,
                  FrameReportSink& Sink, const StreamLimit& Limit);
    // Lets the frame in progress finish, then waits for the thread.
    ~TStreamThread() override;

protected:
    void Execute(std::stop_token stop) override;

private:
    // Ends the run by itself: no further frame, the sink told.
    void EndRun();
    // True once the frame just reported has reached the run's limit.
    bool LimitReached(uint32_t words, platform::Ticks end);

    const int32_t deviceIndex_;
    FrameQueue& fillQueue_;
    FrameQueue& releaseQueue_;
    FrameReportSink& sink_;
    const StreamLimit limit_;
    // The stream thread's own running totals for the limit.
    // Kept unsigned so the sum wraps like a 32-bit register; compared signed.
    uint32_t limitTotal_ = 0;
    uint64_t frames_ = 0;
    uint64_t words_ = 0;
    platform::Ticks first_{};
};

// SPDX-License-Identifier: MIT
#include "run/RunSession.h"

#include "run/BoardStream.h"
#include "stream/ReadThread.h"
#include "stream/StreamThread.h"
#include "stream/WriteThread.h"

RunSession::RunSession(FrameSource& source, const SessionSettings& settings, FrameReportSink& sink)
    : source_(source), settings_(settings), sink_(sink)
{
}

RunSession::~RunSession()
{
    Abandon();
}

void RunSession::HoldBoardLock(BoardLock lock)
{
    lock_.emplace(std::move(lock));
}

void RunSession::Start()
{
    OpenBoard();
    CreateWorkers();
    ResumeWriteThread();
    ResumeReadThread();
    // The stream thread's first transfers find frames ready.
    WaitUntilPrimed();
    ResumeStreamThread();
}

bool RunSession::StartUnlessStopped(const std::function<bool()>& stopAsked)
{
    OpenBoard();
    CreateWorkers();
    ResumeWriteThread();
    ResumeReadThread();
    while (writeThread_->Queue().FreeSlots() != 0) {
        if (stopAsked()) {
            // Never started: nothing for the stop to wait for.
            streamThread_.reset();
            return false;
        }
    }
    ResumeStreamThread();
    return true;
}

bool RunSession::Stop(const std::function<void(StopStep)>& beforeStep,
                      const StreamEndWait& waitForStream)
{
    const auto step = [&](StopStep next) {
        if (beforeStep)
            beforeStep(next);
    };
    // The stream thread ends first, while the write thread can still feed the
    // one frame it may be waiting for.
    step(StopStep::StreamThread);
    RequestStreamEnd();
    // The frame in transfer comes back before any other driver call.
    if (waitForStream && !waitForStream())
        return false;
    FinishStop(beforeStep);
    return true;
}

void RunSession::FinishStop(const std::function<void(StopStep)>& beforeStep)
{
    const auto step = [&](StopStep next) {
        if (beforeStep)
            beforeStep(next);
    };
    EndStreamThread();
    CloseBoard();
    step(StopStep::WriteThread);
    EndWriteThread();
    // Only now can no sent frame enter the release queue any more.
    step(StopStep::ReadThread);
    EndReadThread();
}

void RunSession::Abandon()
{
    streamThread_.reset();
    if (writeThread_)
        writeThread_->StopAndWait();
    writeThread_.reset();
    if (readThread_)
        readThread_->StopAndWait();
    readThread_.reset();
}

void RunSession::RequestStreamEnd()
{
    if (!streamThread_)
        return;
    streamThread_->Terminate();
    // A stream thread stopped while it waits gets one more frame from the
    // write thread; a source that may fall silent (a pipe whose writer has)
    // may not have one for a long time, so it is woken without.
    if (source_.MayFallSilent())
        writeThread_->Queue().WakeConsumer();
}

bool RunSession::WaitForStreamEnd(std::chrono::milliseconds timeout)
{
    return !streamThread_ || streamThread_->WaitFor(timeout);
}

bool RunSession::StreamEnded() const
{
    return !streamThread_ || streamThread_->Finished();
}

uint64_t RunSession::EmptyTakes() const
{
    return writeThread_ ? writeThread_->Queue().EmptyTakes() : 0;
}

void RunSession::OpenBoard()
{
    if (!lock_)
        lock_.emplace(BoardLock::Take(settings_.DeviceIndex));
    OpenBoardStream(settings_.DeviceIndex, settings_.ClockHz);
}

void RunSession::CreateWorkers()
{
    writeThread_ = std::make_unique<TWriteThread>(source_);
    readThread_ = std::make_unique<TReadThread>();
    streamThread_ = std::make_unique<TStreamThread>(settings_.DeviceIndex, writeThread_->Queue(),
                                                    readThread_->Queue(), sink_, settings_.Limit);
}

void RunSession::ResumeWriteThread()
{
    writeThread_->Resume();
}

void RunSession::ResumeReadThread()
{
    readThread_->Resume();
}

void RunSession::WaitUntilPrimed()
{
    writeThread_->Queue().WaitUntilAllSlotsClaimed();
}

void RunSession::ResumeStreamThread()
{
    streamThread_->Resume();
}

void RunSession::EndStreamThread()
{
    streamThread_.reset();
    // Nothing is taken any more: the write thread fills every free slot, as
    // it would one frame at a time, instead of waiting for a batch.
    if (writeThread_)
        writeThread_->Queue().SetProducerBatch(1);
}

void RunSession::CloseBoard()
{
    CloseBoardStream(settings_.DeviceIndex);
    lock_.reset();
}

void RunSession::EndWriteThread()
{
    writeThread_->StopAndWait();
    writeThread_.reset(); // frees the frames that were queued but never sent
}

void RunSession::EndReadThread()
{
    readThread_->Drain();
    readThread_->StopAndWait();
    readThread_.reset();
}

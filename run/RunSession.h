// SPDX-License-Identifier: MIT
// One run on one board: the driver calls that open and close the board's
// stream, the three worker threads with their queues, and the end of a run
// with or without the stop sequence. The window, the headless runner, the
// tests and the benchmark all run through it.
#pragma once

#include "run/BoardLock.h"
#include "stream/FrameReportSink.h"
#include "stream/FrameSource.h"
#include "stream/StreamLimit.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TWriteThread;
class TReadThread;
class TStreamThread;

struct SessionSettings {
    // The board's driver index, 0 to 31.
    int32_t DeviceIndex = 0;
    // Both stream clocks in Hz; 0 selects the board's external clock.
    double ClockHz = 0.0;
    // When the stream thread ends the run by itself; never by default.
    StreamLimit Limit;
};

// The steps of the stop sequence, in their order; the owner may act (log a
// line) before each.
enum class StopStep { StreamThread, WriteThread, ReadThread };

// How the owner waits for the stream thread once it has been asked to end:
// true once it has ended (StreamEnded), false when the owner gives up.
using StreamEndWait = std::function<bool()>;

class RunSession {
public:
    // A run of the frames `source` gives, until it is stopped, reaches its
    // limit or gives its last frame (which ends it as a limit does). The
    // source and the sink must outlive the session. Nothing starts yet.
    RunSession(FrameSource& source, const SessionSettings& settings, FrameReportSink& sink);
    // Abandons the run if it was neither stopped nor abandoned.
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Owner's thread, before Start: the board's lock, taken already by the
    // owner (so that it can refuse a run before it says anything about it).
    // Without it, Start takes the lock itself.
    void HoldBoardLock(BoardLock lock);
    // Owner's thread: takes the board's lock (BoardInUse when another
    // process holds it), opens and configures the board, sets both clocks,
    // starts the write and read threads, waits until the write thread has
    // claimed every free slot of the fill queue, then starts the stream
    // thread. Once per session.
    void Start();
    // Owner's thread: as Start, but while it waits for the primed fill queue
    // (a played input may be slow, or silent) it asks `stopAsked` every few
    // milliseconds; once that says true it returns false without starting
    // the stream thread, and Stop ends the rest. True once the stream runs.
    bool StartUnlessStopped(const std::function<bool()>& stopAsked);
    // Owner's thread: the stop sequence. The stream thread ends (the frame in
    // transfer finishes), both clocks go to 0, the stream is closed and the
    // board's lock released; the
    // write thread ends and its unsent frames are freed; the read thread
    // frees every sent frame and ends. `beforeStep` runs before each step.
    // The stream thread is waited for by `waitForStream` when given (blocking
    // otherwise). Returns false when that wait gave up: the stream thread is
    // then still in its transfer, so the sequence stopped there, before any
    // driver call, and the session can only be left to an ending program
    // (destroying it would wait for that thread).
    bool Stop(const std::function<void(StopStep)>& beforeStep = {},
              const StreamEndWait& waitForStream = {});
    // Owner's thread, after a Stop whose wait gave up, once the stream thread
    // has ended (WaitForStreamEnd): the rest of the stop sequence, from the
    // clocks to 0 on, with `beforeStep` before the write and the read thread.
    void FinishStop(const std::function<void(StopStep)>& beforeStep = {});
    // Owner's thread: ends the workers without a driver call, so the board
    // keeps its clocks and its open stream (closing without Stop).
    void Abandon();

    // Owner's thread: asks the stream thread to end after the frame it is on,
    // and returns at once. No driver call may follow until it has ended.
    void RequestStreamEnd();
    // Owner's thread: waits at most `timeout` for the stream thread to end;
    // true once it has.
    bool WaitForStreamEnd(std::chrono::milliseconds timeout);
    // Any thread: true once the stream thread has ended, by a limit or by Stop.
    bool StreamEnded() const;
    // Owner's thread, before Stop: how often the stream thread found no
    // filled frame waiting (the source, or the write thread, was late).
    uint64_t EmptyTakes() const;

    const SessionSettings& Settings() const { return settings_; }

    // The steps that Start and Stop are made of, for tests that hold a run
    // part-way (a read thread kept back, a stream thread ended early). Owner's
    // thread only.
    void OpenBoard();
    void CreateWorkers();
    void ResumeWriteThread();
    void ResumeReadThread();
    void WaitUntilPrimed();
    void ResumeStreamThread();
    void EndStreamThread();
    void CloseBoard();
    void EndWriteThread();
    void EndReadThread();
    // The workers while they exist (nullptr before CreateWorkers and after
    // their step of Stop), for tests.
    TWriteThread* WriteThread() const { return writeThread_.get(); }
    TReadThread* ReadThread() const { return readThread_.get(); }
    TStreamThread* StreamThread() const { return streamThread_.get(); }

private:
    // Where the frames come from.
    FrameSource& source_;
    const SessionSettings settings_;
    FrameReportSink& sink_;
    // Held from OpenBoard to CloseBoard (or to the session's end).
    std::optional<BoardLock> lock_;
    // The stream thread is declared last so that it is destroyed first: it
    // uses both queues.
    std::unique_ptr<TWriteThread> writeThread_;
    std::unique_ptr<TReadThread> readThread_;
    std::unique_ptr<TStreamThread> streamThread_;
};

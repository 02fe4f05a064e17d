// SPDX-License-Identifier: MIT
#pragma once

#include "run/ReportQueue.h"
#include "run/RunSession.h"
#include "stream/PatternSource.h"
#include "stream/ReadThread.h"
#include "stream/StreamThread.h"
#include "stream/WriteThread.h"
#include "tests/recording_board/RecordingBoardControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// Runs the frame pipeline through a run session, as the window does, minus
// the window: reports land in a ReportQueue that the test reads.
class PipelineDriver {
public:
    explicit PipelineDriver(const std::vector<uint16_t>& pattern, int32_t deviceIndex = 0);

    // A session with its three threads created, all suspended.
    void Create(bool stopAtLimit);
    // The session's whole start, with the window's word limit or without.
    void Start(bool stopAtLimit);
    // The session's whole start with any limit.
    void Start(const StreamLimit& limit);
    // The start with the read thread kept suspended, so that sent frames
    // pile up in the release queue.
    void StartHoldingReadBack();
    // The session's whole stop; the read thread must be running. Once only.
    void Stop();

    // Start without the limit, wait until the board has received at least
    // `frames` frames, Stop; false if they did not come in time.
    bool RunFor(uint32_t frames);

    // Returns once the board has received `frames` frames; false on time-out.
    static bool WaitForFrames(uint32_t frames, int timeoutMs = 10000);
    // With the stream thread ended every slot comes back, and the write thread
    // fills all 30; returns once it has (false on time-out).
    bool WaitForFullFillQueue(int timeoutMs = 10000);
    // Moves every report into Received; waits up to timeoutMs for `count`
    // of them in all.
    bool Collect(size_t count, int timeoutMs = 10000);
    // The frame reports among Received.
    std::vector<FrameReport> FramesReceived() const;
    // How many run ends are among Received.
    size_t EndsReceived() const;
    // Received[i], which must be a frame report (a test fails with an
    // exception otherwise).
    const FrameReport& FrameAt(size_t i) const { return std::get<FrameReport>(Received.at(i)); }

    // The session's workers while they exist.
    TWriteThread* Write() const { return Session->WriteThread(); }
    TReadThread* Read() const { return Session->ReadThread(); }
    TStreamThread* Stream() const { return Session->StreamThread(); }

private:
    // The pattern and the source of a session's frames, declared before it
    // so that they outlive its threads.
    const RunTable pattern_;
    std::unique_ptr<PatternSource> source_;

public:
    // Declared first so that it outlives the stream thread that posts to it.
    ReportQueue Reports{DisplayFrameBatches};
    std::vector<QueuedReport> Received;
    // Its destruction ends whatever still runs and frees what the queues
    // hold, which cleans up after a failed test.
    std::unique_ptr<RunSession> Session;

private:
    void NewSession(const StreamLimit& limit);

    const int32_t deviceIndex_;
};

// Word i of the endless stream cut from `pattern` (every run starts at word 0).
uint16_t ExpectedWord(const std::vector<uint16_t>& pattern, uint64_t i);

// A pattern of `length` words that differ from their neighbours, so that a
// wrong offset shows.
std::vector<uint16_t> NumberedPattern(size_t length);

// A test fixture (plain or parameterised) that starts every test with the
// recording board in its default state.
template <typename Base = testing::Test>
class OnRecordingBoard : public Base {
protected:
    void SetUp() override { RecordingBoardControl::Reset(); }
};

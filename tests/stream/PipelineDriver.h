// Runs the frame pipeline the way the window's run control does, minus the
// window: reports land in a MessageQueue that the test reads.
#pragma once

#include "platform/MessageQueue.h"
#include "stream/ReadThread.h"
#include "stream/StreamThread.h"
#include "stream/WriteThread.h"
#include "tests/recording_board/RecordingBoardControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class PipelineDriver {
public:
    // The pattern must outlive the driver.
    explicit PipelineDriver(const std::vector<uint16_t>& pattern, int32_t deviceIndex = 0);

    // Creates the three threads, all suspended.
    void Create(bool stopAtLimit);
    // Spins until the write thread has claimed every free slot of the fill queue.
    void Prime();
    // The whole start: create, resume write (and read unless held back),
    // prime, resume stream.
    void Start(bool stopAtLimit, bool holdReadBack = false);
    // The whole stop: stream, then write, drain, then read; the read thread
    // must be running. Once only: a second drain could wait for ever on the
    // wake-up that stopping the read thread left behind.
    void Stop();

    // Start without the limit, wait until the board has received at least
    // `frames` frames, Stop; false if they did not come in time.
    bool RunFor(uint32_t frames);

    // Returns once the board has received `frames` frames; false on time-out.
    static bool WaitForFrames(uint32_t frames, int timeoutMs = 10000);
    // With the stream thread ended every slot comes back, and the write thread
    // fills all 30; returns once it has (false on time-out).
    bool WaitForFullFillQueue(int timeoutMs = 10000);
    // Moves every posted message into Received; waits up to timeoutMs for
    // `count` of them in all.
    bool Collect(size_t count, int timeoutMs = 10000);
    // Messages of one kind among Received.
    std::vector<platform::PostedMessage> ReceivedOf(uint32_t msg) const;

    // Declared first so that it outlives the stream thread that posts to it.
    platform::MessageQueue Messages;
    std::vector<platform::PostedMessage> Received;
    // Destroyed stream first; each thread's destructor stops it and frees
    // what its queue still holds, which cleans up after a failed test.
    std::unique_ptr<TWriteThread> Write;
    std::unique_ptr<TReadThread> Read;
    std::unique_ptr<TStreamThread> Stream;

private:
    const std::vector<uint16_t>& pattern_;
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

// SPDX-License-Identifier: MIT
#include "PipelineDriver.h"

#include <algorithm>
#include <chrono>
#include <thread>

// Drives one run session at a time over a fixed pattern and gathers the reports it posts. Each
// start builds a fresh source and session, then either lets the session start itself or takes the
// steps by hand. Waiting is done by polling the board's frame count or the fill queue, while
// reports move from the shared queue into Received only when Collect is called.
PipelineDriver::PipelineDriver(const std::vector<uint16_t>& pattern, int32_t deviceIndex)
    : pattern_(pattern), deviceIndex_(deviceIndex)
{
}

void PipelineDriver::NewSession(const StreamLimit& limit)
{
    SessionSettings settings;
    settings.DeviceIndex = deviceIndex_;
    settings.Limit = limit;
    // Every run starts at the pattern's first word.
    Session.reset();
    // The old session must be gone by now, since it was built on a reference to the source that
    // this assignment destroys.
    source_ = std::make_unique<PatternSource>(pattern_);
    Session = std::make_unique<RunSession>(*source_, settings, Reports);
}

void PipelineDriver::Create(bool stopAtLimit)
{
    NewSession(StreamLimit{.StopAtLimit = stopAtLimit});
    Session->CreateWorkers();
}

void PipelineDriver::Start(bool stopAtLimit)
{
    Start(StreamLimit{.StopAtLimit = stopAtLimit});
}

void PipelineDriver::Start(const StreamLimit& limit)
{
    NewSession(limit);
    Session->Start();
}

void PipelineDriver::StartHoldingReadBack()
{
    // Takes the start step by step because the read thread is the one worker that must not be
    // resumed here.
    Create(false);
    Session->OpenBoard();
    Session->ResumeWriteThread();
    Session->WaitUntilPrimed();
    Session->ResumeStreamThread();
}

bool PipelineDriver::RunFor(uint32_t frames)
{
    Start(false);
    // Stop follows even after a time-out, so the threads do not run on; the count is a minimum,
    // and more frames may have been sent.
    const bool arrived = WaitForFrames(frames);
    Stop();
    return arrived;
}

void PipelineDriver::Stop()
{
    Session->Stop();
}

namespace {

template <typename Condition>
bool PollUntil(Condition done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the deadline, so even a time-out of 0 gives it one chance.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

bool PipelineDriver::WaitForFrames(uint32_t frames, int timeoutMs)
{
    return PollUntil([frames] { return RecordingBoardControl::FrameCount() >= frames; }, timeoutMs);
}

bool PipelineDriver::WaitForFullFillQueue(int timeoutMs)
{
    return PollUntil([this] { return Write()->Queue().FilledSlots() == 30; }, timeoutMs);
}

bool PipelineDriver::Collect(size_t count, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<QueuedReport> taken;
    for (;;) {
        Reports.TakeAll(taken);
        Received.insert(Received.end(), taken.begin(), taken.end());
        // Received keeps the reports of earlier calls, so count is a running total: with 3 held,
        // asking for 5 waits for 2 more.
        if (Received.size() >= count)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than 1 ms left counts as time-out.
        if (left.count() <= 0 || !Reports.WaitForReport(int(left.count())))
            return false;
    }
}

std::vector<FrameReport> PipelineDriver::FramesReceived() const
{
    std::vector<FrameReport> found;
    for (const QueuedReport& report : Received)
        if (const auto* frame = std::get_if<FrameReport>(&report))
            found.push_back(*frame);
    return found;
}

size_t PipelineDriver::EndsReceived() const
{
    return size_t(std::count_if(Received.begin(), Received.end(), [](const QueuedReport& report) {
        return std::holds_alternative<StreamEnd>(report);
    }));
}

uint16_t ExpectedWord(const std::vector<uint16_t>& pattern, uint64_t i)
{
    // The pattern must not be empty, as the remainder would divide by zero. With 7 words, i =
    // 30720 gives word 4.
    return pattern[i % pattern.size()];
}

std::vector<uint16_t> NumberedPattern(size_t length)
{
    std::vector<uint16_t> pattern(length);
    // The factor is odd, so values repeat only after 65536 words; the first three are 7, 40510 and
    // 15477 (81013 - 65536).
    for (size_t i = 0; i < length; ++i)
        pattern[i] = uint16_t(i * 40503u + 7u);
    return pattern;
}

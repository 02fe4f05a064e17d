#include "PipelineDriver.h"

#include <chrono>
#include <thread>

PipelineDriver::PipelineDriver(const std::vector<uint16_t>& pattern, int32_t deviceIndex)
    : pattern_(pattern), deviceIndex_(deviceIndex)
{
}

void PipelineDriver::Create(bool stopAtLimit)
{
    Write = std::make_unique<TWriteThread>(pattern_);
    Read = std::make_unique<TReadThread>();
    Stream = std::make_unique<TStreamThread>(deviceIndex_, *Write, *Read, Messages);
    Stream->StopAtLimit = stopAtLimit;
}

void PipelineDriver::Prime()
{
    while (Write->FreeSlots.TryWait())
        Write->FreeSlots.Release();
}

void PipelineDriver::Start(bool stopAtLimit, bool holdReadBack)
{
    Create(stopAtLimit);
    Write->Resume();
    if (!holdReadBack)
        Read->Resume();
    Prime();
    Stream->Resume();
}

bool PipelineDriver::RunFor(uint32_t frames)
{
    Start(false);
    const bool arrived = WaitForFrames(frames);
    Stop();
    return arrived;
}

void PipelineDriver::Stop()
{
    Stream.reset();
    Write->StopAndWait();
    Read->Drain();
    Read->StopAndWait();
    Write.reset();
    Read.reset();
}

namespace {

template <typename Condition>
bool PollUntil(Condition done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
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
    return PollUntil([this] { return Write->FilledSlots.Count() == 30; }, timeoutMs);
}

bool PipelineDriver::Collect(size_t count, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (const auto& message : Messages.TakeAll())
            Received.push_back(message);
        if (Received.size() >= count)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Messages.WaitForMessage(int(left.count())))
            return false;
    }
}

std::vector<platform::PostedMessage> PipelineDriver::ReceivedOf(uint32_t msg) const
{
    std::vector<platform::PostedMessage> found;
    for (const auto& message : Received)
        if (message.Msg == msg)
            found.push_back(message);
    return found;
}

uint16_t ExpectedWord(const std::vector<uint16_t>& pattern, uint64_t i)
{
    return pattern[i % pattern.size()];
}

std::vector<uint16_t> NumberedPattern(size_t length)
{
    std::vector<uint16_t> pattern(length);
    for (size_t i = 0; i < length; ++i)
        pattern[i] = uint16_t(i * 40503u + 7u);
    return pattern;
}

// SPDX-License-Identifier: MIT
// Test-side access to the recording board's control functions. The test is
// linked against the shipped board library, so the functions are looked up
// at run time; every call throws std::runtime_error when they are missing,
// i.e. when the test was not started with the recording board first on
// LD_LIBRARY_PATH (see add_recording_board_gtest).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/recording_board/RecordingBoard.h"

namespace RecordingBoardControl {

// Forgets the log and restores the default answers.
void Reset();
void SetDevices(uint32_t mask);
// One mask per GetDevices call, in turn.
void SetDeviceMasks(const std::vector<uint32_t>& masks);
// What the calls other than GetDevices and DIO_StreamFrame return; not 0
// makes QueryDeviceInfo write nothing.
void SetCallResult(uint32_t result);
// Reports the name's own length as its size.
void SetDeviceInfo(uint32_t index, uint32_t productId, std::string_view name);
void SetDeviceInfo(uint32_t index, uint32_t productId, std::string_view name,
                   uint32_t reportedSize);
// frame 0: every frame from now on.
void SetFrameAnswer(uint32_t frame, uint32_t result, uint32_t bytes);
void SetFrameHook(RecordingBoard_FrameHook hook, void* context);
// The recorded calls, in order, e.g. "DIO_StreamFrame(0, 30720) x35".
std::vector<std::string> Calls();
uint32_t FrameCount();

// Runs a callable as the frame hook while it lives; the hook is removed
// again on destruction, which must not happen while a frame is inside the
// hook. The callable runs on the thread that sends frames.
class ScopedFrameHook {
public:
    using Function = std::function<void(uint32_t frame, const uint16_t* words, uint32_t wordCount)>;

    explicit ScopedFrameHook(Function function);
    ~ScopedFrameHook();
    ScopedFrameHook(const ScopedFrameHook&) = delete;
    ScopedFrameHook& operator=(const ScopedFrameHook&) = delete;

private:
    static void Call(void* context, uint32_t frame, const uint16_t* words, uint32_t wordCount);

    Function function_;
};

} // namespace RecordingBoardControl

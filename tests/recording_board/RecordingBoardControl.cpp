// SPDX-License-Identifier: MIT
#include "tests/recording_board/RecordingBoardControl.h"
#include "tests/support/TemporaryFolder.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace RecordingBoardControl {
namespace {

// The recording board lives inside each test process, so two test processes
// never share a board, even at the same index; but board locks are taken
// per index, machine-wide. So each test process takes them in a folder of
// its own, removed again at exit. The programs it starts inherit the folder
// (DDSGEN_LOCK_DIR, once set, is kept), so that a test and its
// children see each other's locks, and a child that ends abruptly leaves
// nothing behind.
class PrivateLockFolder {
public:
    PrivateLockFolder()
    {
        if (std::getenv(GivenVariable) != nullptr)
            return;
        folder_.emplace();
        setenv(GivenVariable, folder_->Folder().c_str(), 1);
    }

private:
    static constexpr const char* GivenVariable = "DDSGEN_LOCK_DIR";
    std::optional<TemporaryFolder> folder_;
};

const PrivateLockFolder LockFolder;

// The recording board's function of this name, found among the libraries
// the process has loaded.
template <typename Function>
Function* Find(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (symbol == nullptr) {
        throw std::runtime_error(std::string(name)
                                 + " not found: the recording board library must come first on "
                                   "LD_LIBRARY_PATH (add_recording_board_gtest)");
    }
    return reinterpret_cast<Function*>(symbol);
}

#define RECORDING_BOARD(function) (Find<decltype(::function)>(#function))

} // namespace

void Reset()
{
    RECORDING_BOARD(RecordingBoard_Reset)();
}

void SetDevices(uint32_t mask)
{
    RECORDING_BOARD(RecordingBoard_SetDevices)(mask);
}

void SetDeviceMasks(const std::vector<uint32_t>& masks)
{
    RECORDING_BOARD(RecordingBoard_SetDeviceMasks)(masks.data(), masks.size());
}

void SetCallResult(uint32_t result)
{
    RECORDING_BOARD(RecordingBoard_SetCallResult)(result);
}

void SetDeviceInfo(uint32_t index, uint32_t productId, std::string_view name)
{
    SetDeviceInfo(index, productId, name, static_cast<uint32_t>(name.size()));
}

void SetDeviceInfo(uint32_t index, uint32_t productId, std::string_view name, uint32_t reportedSize)
{
    RECORDING_BOARD(RecordingBoard_SetDeviceInfo)
    (index, productId, name.data(), static_cast<uint32_t>(name.size()), reportedSize);
}

void SetFrameAnswer(uint32_t frame, uint32_t result, uint32_t bytes)
{
    RECORDING_BOARD(RecordingBoard_SetFrameAnswer)(frame, result, bytes);
}

void SetFrameHook(RecordingBoard_FrameHook hook, void* context)
{
    RECORDING_BOARD(RecordingBoard_SetFrameHook)(hook, context);
}

std::vector<std::string> Calls()
{
    const auto count = RECORDING_BOARD(RecordingBoard_CallCount);
    const auto text = RECORDING_BOARD(RecordingBoard_CallText);
    std::vector<std::string> calls;
    for (size_t i = 0, n = count(); i < n; ++i) {
        // A frame entry may grow while frames come, so retry until it fits.
        std::string call(64, '\0');
        size_t length = 0;
        while ((length = text(i, call.data(), call.size())) >= call.size()) {
            call.resize(length + 1);
        }
        call.resize(length);
        calls.push_back(std::move(call));
    }
    return calls;
}

uint32_t FrameCount()
{
    return RECORDING_BOARD(RecordingBoard_FrameCount)();
}

ScopedFrameHook::ScopedFrameHook(Function function) : function_(std::move(function))
{
    SetFrameHook(&ScopedFrameHook::Call, this);
}

ScopedFrameHook::~ScopedFrameHook()
{
    SetFrameHook(nullptr, nullptr);
}

void ScopedFrameHook::Call(void* context, uint32_t frame, const uint16_t* words, uint32_t wordCount)
{
    static_cast<ScopedFrameHook*>(context)->function_(frame, words, wordCount);
}

} // namespace RecordingBoardControl

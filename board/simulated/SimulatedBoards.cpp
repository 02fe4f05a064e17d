// SPDX-License-Identifier: MIT
// The seven driver calls of the simulated board. The board list comes from
// the environment at every call but DIO_StreamFrame; the per-board state
// lives here under one lock, which is never held while a call sleeps.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

#include "board/Velmar.h"
#include "board/simulated/BoardList.h"
#include "board/simulated/CounterCheck.h"
#include "board/simulated/Environment.h"
#include "board/simulated/FaultPlan.h"
#include "board/simulated/Fifo.h"
#include "board/simulated/Monotonic.h"
#include "board/simulated/VelmarSimulation.h"

namespace simulated {
namespace {

constexpr uint32_t DefaultFifoWords = 65536;

struct Board {
    bool configured = false; // the ports were set up once; it stays so
    bool streamOpen = false;
    double clockHz = 0; // 0: external clock, frames go in at once
    uint32_t fifoWords = DefaultFifoWords;
    uint32_t frames = 0; // frames of the open stream so far
    FaultPlan faults;
    CounterCheck counter;
    Fifo fifo;
};

std::mutex Lock;
std::array<Board, 32> Boards;

bool Present(uint32_t index)
{
    return CurrentBoards().Has(index);
}

// The status of a stream call that finds no open stream.
uint32_t NoStream(uint32_t index)
{
    return Present(index) ? VELMAR_SIM_STATUS_STREAM_NOT_OPEN : VELMAR_SIM_STATUS_NO_BOARD;
}

void RestartFifo(Board& board)
{
    if (board.clockHz > 0) {
        board.fifo.Reset(board.clockHz, board.fifoWords);
    }
}

uint32_t FrameBytes(uint32_t words)
{
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{words} * 2, UINT32_MAX));
}

} // namespace
} // namespace simulated

using namespace simulated;

extern "C" {

uint32_t GetDevices(void)
{
    return CurrentBoards().mask;
}

uint32_t QueryDeviceInfo(uint32_t DeviceIndex, uint32_t* ProductId, uint32_t* NameSize, char* Name,
                         void* /*Reserved1*/, void* /*Reserved2*/)
{
    const BoardList list = CurrentBoards();
    if (!list.Has(DeviceIndex)) {
        return VELMAR_SIM_STATUS_NO_BOARD;
    }
    if (NameSize == nullptr) {
        return VELMAR_SIM_STATUS_BAD_ARGUMENT;
    }
    const BoardInfo& info = list.boards[DeviceIndex];
    if (ProductId != nullptr) {
        *ProductId = info.productId;
    }
    const uint32_t room = *NameSize;
    const auto length = static_cast<uint32_t>(info.name.size());
    *NameSize = length;
    // Without a buffer the call only tells the name's length.
    if (Name == nullptr) {
        return VELMAR_SIM_STATUS_OK;
    }
    std::memcpy(Name, info.name.data(), std::min(room, length));
    return length > room ? VELMAR_SIM_STATUS_NAME_TRUNCATED : VELMAR_SIM_STATUS_OK;
}

uint32_t DIO_StreamOpen(uint32_t DeviceIndex, uint32_t Mode)
{
    if (!Present(DeviceIndex)) {
        return VELMAR_SIM_STATUS_NO_BOARD;
    }
    if (Mode != 0) {
        return VELMAR_SIM_STATUS_BAD_ARGUMENT;
    }
    FaultPlan faults = FaultPlan::FromEnvironment();
    const std::optional<uint32_t> counterLength = ReadUnsigned("VELMAR_SIM_CHECK_COUNTER");
    uint32_t fifoWords = ReadUnsigned("VELMAR_SIM_FIFO_WORDS").value_or(DefaultFifoWords);
    if (fifoWords == 0) {
        fifoWords = DefaultFifoWords;
    }
    std::lock_guard guard(Lock);
    Board& board = Boards[DeviceIndex];
    if (board.streamOpen) {
        return VELMAR_SIM_STATUS_STREAM_ALREADY_OPEN;
    }
    board.streamOpen = true;
    board.frames = 0;
    board.faults = faults;
    board.counter.Reset(counterLength);
    board.fifoWords = fifoWords;
    RestartFifo(board);
    return VELMAR_SIM_STATUS_OK;
}

uint32_t DIO_ConfigureEx(uint32_t DeviceIndex, void* Outputs, void* Data, void* TristateMask)
{
    if (!Present(DeviceIndex)) {
        return VELMAR_SIM_STATUS_NO_BOARD;
    }
    if (Outputs == nullptr || Data == nullptr || TristateMask == nullptr) {
        return VELMAR_SIM_STATUS_BAD_ARGUMENT;
    }
    std::lock_guard guard(Lock);
    Boards[DeviceIndex].configured = true;
    return VELMAR_SIM_STATUS_OK;
}

uint32_t DIO_StreamSetClocks(uint32_t DeviceIndex, double* ReadClockHz, double* WriteClockHz)
{
    if (!Present(DeviceIndex)) {
        return VELMAR_SIM_STATUS_NO_BOARD;
    }
    // The output runs on the write clock; the read clock only stands in for
    // a missing one.
    const double* given = WriteClockHz != nullptr ? WriteClockHz : ReadClockHz;
    if (given == nullptr || !std::isfinite(*given) || *given < 0) {
        return VELMAR_SIM_STATUS_BAD_ARGUMENT;
    }
    const double clockHz = *given;
    {
        std::lock_guard guard(Lock);
        Board& board = Boards[DeviceIndex];
        board.clockHz = clockHz;
        RestartFifo(board);
    }
    for (double* achieved : {ReadClockHz, WriteClockHz}) {
        if (achieved != nullptr) {
            *achieved = clockHz;
        }
    }
    return VELMAR_SIM_STATUS_OK;
}

uint32_t DIO_StreamFrame(uint32_t DeviceIndex, uint32_t FrameWords, uint16_t* Frame,
                         uint32_t* BytesTransferred)
{
    if (BytesTransferred == nullptr) {
        return VELMAR_SIM_STATUS_BAD_ARGUMENT;
    }
    *BytesTransferred = 0;
    if (DeviceIndex > 31) {
        return VELMAR_SIM_STATUS_NO_BOARD;
    }
    if (Frame == nullptr && FrameWords != 0) {
        return VELMAR_SIM_STATUS_BAD_ARGUMENT;
    }
    uint32_t status = VELMAR_SIM_STATUS_OK;
    uint32_t bytes = FrameBytes(FrameWords);
    int64_t returnAtNs = 0;
    FrameFault fault;
    {
        std::unique_lock guard(Lock);
        Board& board = Boards[DeviceIndex];
        if (!board.streamOpen) {
            guard.unlock();
            return NoStream(DeviceIndex);
        }
        if (!board.configured) {
            return VELMAR_SIM_STATUS_NOT_CONFIGURED;
        }
        fault = board.faults.For(++board.frames, FrameWords);
        // Judged before the faults: a frame the board fails or takes short
        // was still sent by the host and carries the count on.
        const bool continues = board.counter.Continues(Frame, FrameWords);
        if (fault.failStatus) {
            status = *fault.failStatus;
            bytes = 0;
        } else {
            if (fault.shortBytes) {
                bytes = *fault.shortBytes;
            }
            // With the external clock nothing drains the FIFO here, and the
            // frame goes in at once: the host's own speed is what is measured.
            if (board.clockHz > 0) {
                const uint32_t words = std::min(bytes / 2, FrameWords);
                const Fifo::Admission admission = board.fifo.Admit(words, MonotonicNs());
                returnAtNs = admission.returnAtNs;
                if (admission.underrun) {
                    status = VELMAR_SIM_STATUS_UNDERRUN;
                }
            }
        }
        if (!continues) {
            status = VELMAR_SIM_STATUS_DISCONTINUITY;
        }
    }
    if (returnAtNs != 0) {
        SleepUntilNs(returnAtNs);
    }
    if (fault.stallMs != 0) {
        SleepUntilNs(MonotonicNs() + int64_t{fault.stallMs} * 1'000'000);
    }
    *BytesTransferred = bytes;
    return status;
}

uint32_t DIO_StreamClose(uint32_t DeviceIndex)
{
    if (DeviceIndex > 31) {
        return VELMAR_SIM_STATUS_NO_BOARD;
    }
    {
        std::lock_guard guard(Lock);
        Board& board = Boards[DeviceIndex];
        if (board.streamOpen) {
            board.streamOpen = false;
            return VELMAR_SIM_STATUS_OK;
        }
    }
    return NoStream(DeviceIndex);
}

} // extern "C"

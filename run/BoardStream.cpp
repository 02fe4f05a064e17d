// SPDX-License-Identifier: MIT
#include "run/BoardStream.h"

#include "board/Velmar.h"
#include "platform/Sleep.h"

namespace {

// The port configuration the board is given at every start.
constexpr uint8_t PortOutputs = 4;
constexpr uint32_t PortData = 0xFFFFFFFF;
constexpr uint8_t PortTristate = 1;

void SetStreamClocks(int32_t deviceIndex, double hertz)
{
    double readClock = hertz;
    double writeClock = hertz;
    DIO_StreamSetClocks(uint32_t(deviceIndex), &readClock, &writeClock);
}

} // namespace

void OpenBoardStream(int32_t deviceIndex, double clockHz)
{
    DIO_StreamOpen(uint32_t(deviceIndex), 0);
    uint8_t outputs = PortOutputs;
    uint32_t data = PortData;
    uint8_t tristate = PortTristate;
    DIO_ConfigureEx(uint32_t(deviceIndex), &outputs, &data, &tristate);
    SetStreamClocks(deviceIndex, clockHz);
}

void CloseBoardStream(int32_t deviceIndex)
{
    // A moment for the board to finish with the last frame before its clocks stop.
    platform::Sleep(1);
    SetStreamClocks(deviceIndex, 0.0);
    DIO_StreamClose(uint32_t(deviceIndex));
}

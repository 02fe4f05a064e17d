/*
 * Holds a board's stream open for the lifetime of an object: the constructor opens, configures and
 * then clocks it, and the destructor sets both clocks to 0 before it closes the stream.
 */
#include "bench/BoardSession.h"

#include "board/Velmar.h"

namespace bench {

namespace {

void SetClocks(int32_t deviceIndex, double hertz)
{
    // The call takes pointers, so each clock gets its own variable.
    double readClock = hertz;
    double writeClock = hertz;
    DIO_StreamSetClocks(uint32_t(deviceIndex), &readClock, &writeClock);
}

} // namespace

BoardSession::BoardSession(int32_t deviceIndex, double clockHz) : DeviceIndex(deviceIndex)
{
    DIO_StreamOpen(uint32_t(DeviceIndex), 0);
    uint8_t outputs = 4;
    uint32_t data = 0xFFFFFFFF;
    uint8_t tristate = 1;
    DIO_ConfigureEx(uint32_t(DeviceIndex), &outputs, &data, &tristate);
    SetClocks(DeviceIndex, clockHz);
}

BoardSession::~BoardSession()
{
    SetClocks(DeviceIndex, 0.0);
    DIO_StreamClose(uint32_t(DeviceIndex));
}

} // namespace bench

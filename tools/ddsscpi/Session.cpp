// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/Session.h"

namespace {

// Keeps one connection's status registers: an error is queued and sets its class's event bit,
// found by the code's hundreds (-222 gives ExecutionErrorBit; 0, or -500 and below, none), and
// StatusByte sums up queue and registers afresh at each call.
uint8_t EventBitOf(int code)
{
    if (code > 0 || (code <= -300 && code > -400))
        return DeviceErrorBit;
    if (code <= -400 && code > -500)
        return QueryErrorBit;
    if (code <= -200 && code > -300)
        return ExecutionErrorBit;
    if (code <= -100 && code > -200)
        return CommandErrorBit;
    return 0;
}

} // namespace

void Session::Fail(scpi::Error error)
{
    EventStatus |= EventBitOf(error.Code);
    errors_.Push(std::move(error));
}

void Session::OperationChanged(uint16_t before, uint16_t condition)
{
    // Only rising bits are latched: 0 to 0x100 sets 0x100, and the fall back to 0 leaves it set.
    OperationEvent |= uint16_t(condition & ~before);
}

uint8_t Session::StatusByte(bool messageAvailable) const
{
    uint8_t status = 0;
    if (errors_.Count() != 0)
        status |= ErrorAvailableBit;
    if (messageAvailable)
        status |= MessageAvailableBit;
    if ((EventStatus & EventStatusEnable) != 0)
        status |= EventSummaryBit;
    if ((OperationEvent & OperationEnable) != 0)
        status |= OperationSummaryBit;
    // Comes last, since it sums up the bits set above.
    if ((status & ServiceRequestEnable & ~ServiceRequestBit) != 0)
        status |= ServiceRequestBit;
    return status;
}

void Session::Clear()
{
    // The enable masks keep their values.
    errors_.Clear();
    EventStatus = 0;
    OperationEvent = 0;
}

// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/Session.h"

#include <gtest/gtest.h>

namespace {

// Checks how a Session turns errors and operation changes into the status byte. Fail sets a bit in
// EventStatus and OperationChanged latches one in OperationEvent. StatusByte works its sum out
// anew at each call, so setting an enable mask afterwards still brings an earlier event into view.
TEST(Session, AnErrorSetsTheBitOfItsClass)
{
    struct Case {
        int Code;
        uint8_t Bit;
    };
    // The hundreds of a negative code choose the class, so -222 is an execution error; the
    // positive 104 counts as a device error.
    const Case cases[] = {{-113, CommandErrorBit},
                          {-222, ExecutionErrorBit},
                          {-350, DeviceErrorBit},
                          {-420, QueryErrorBit},
                          {104, DeviceErrorBit}};
    for (const Case& c : cases) {
        Session session(1);
        session.Fail(scpi::StandardError(c.Code));
        EXPECT_EQ(session.EventStatus, c.Bit) << c.Code;
    }
}

TEST(Session, TheStatusByteSumsTheRegistersAsEnabled)
{
    Session session(1);
    EXPECT_EQ(session.StatusByte(false), 0);
    EXPECT_EQ(session.StatusByte(true), MessageAvailableBit);
    session.Fail(scpi::StandardError(-113));
    EXPECT_EQ(session.StatusByte(false), ErrorAvailableBit); // ESB not enabled
    session.EventStatusEnable = CommandErrorBit;
    EXPECT_EQ(session.StatusByte(false), ErrorAvailableBit | EventSummaryBit);
    session.ServiceRequestEnable = EventSummaryBit;
    EXPECT_EQ(session.StatusByte(false), ErrorAvailableBit | EventSummaryBit | ServiceRequestBit);
    session.Clear();
    EXPECT_EQ(session.StatusByte(false), 0);
}

TEST(Session, OperationEventsLatchWhatCameOn)
{
    Session session(1);
    session.OperationChanged(0, OperationRunningBit);
    // The bit has gone off again by now, yet the event register keeps it.
    session.OperationChanged(OperationRunningBit, 0);
    EXPECT_EQ(session.OperationEvent, OperationRunningBit);
    EXPECT_EQ(session.StatusByte(false), 0);
    session.OperationEnable = OperationRunningBit;
    EXPECT_EQ(session.StatusByte(false), OperationSummaryBit);
}

} // namespace

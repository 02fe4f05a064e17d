// SPDX-License-Identifier: MIT
// What each connection has of its own: its error queue, the registers of
// IEEE 488.2 and SCPI-1999 it reads and enables, the byte order of its
// blocks and whether it holds the lock. The instrument's settings and run
// are shared by every connection (Instrument).
#pragma once

#include "scpi/Error.h"
#include "scpi/ErrorQueue.h"

#include <cstdint>

// The bits of the status byte (IEEE 488.2 §11.2, SCPI-1999 §9).
enum StatusByteBit : uint8_t {
    ErrorAvailableBit = 1 << 2,   // EAV: the error queue is not empty
    MessageAvailableBit = 1 << 4, // MAV: a reply waits to be read
    EventSummaryBit = 1 << 5,     // ESB: *ESR? & *ESE? is not 0
    ServiceRequestBit = 1 << 6,   // MSS: the status byte & *SRE? is not 0
    OperationSummaryBit = 1 << 7, // OPER: STATus:OPERation's event & enable
};

// The bits of the standard event status register (IEEE 488.2 §11.5.1).
enum EventStatusBit : uint8_t {
    OperationCompleteBit = 1 << 0, // *OPC once pending operations ended
    QueryErrorBit = 1 << 2,        // -400 to -499
    DeviceErrorBit = 1 << 3,       // -300 to -399 and the device's own codes
    ExecutionErrorBit = 1 << 4,    // -200 to -299
    CommandErrorBit = 1 << 5,      // -100 to -199
};

// STATus:OPERation's device-defined bit 8: the board streams (Running,
// Stopping or Stuck: until the stop sequence has ended).
inline constexpr uint16_t OperationRunningBit = 1 << 8;

class Session {
public:
    // Main thread (the server's loop), as every method.
    explicit Session(uint64_t id) : id_(id) {}

    uint64_t Id() const { return id_; }
    // Queues the error and sets its class's bit of the event status.
    void Fail(scpi::Error error);
    scpi::ErrorQueue& Errors() { return errors_; }

    uint8_t EventStatus = 0;
    uint8_t EventStatusEnable = 0;
    uint8_t ServiceRequestEnable = 0;
    uint16_t OperationEvent = 0;
    uint16_t OperationEnable = 0;
    // FORMat:BORDer SWAPped: a block's words least significant byte first.
    bool SwappedBytes = false;
    // *OPC came during a finite run: its bit is set when the run ends.
    bool OperationCompletePending = false;

    // The condition of STATus:OPERation changed to `condition`: bits that
    // came on are latched in the event register (the positive transition).
    void OperationChanged(uint16_t before, uint16_t condition);
    // *STB?: the status byte, MAV as `messageAvailable` says.
    uint8_t StatusByte(bool messageAvailable) const;
    // *CLS: the error queue and the event registers emptied.
    void Clear();

private:
    uint64_t id_;
    scpi::ErrorQueue errors_;
};

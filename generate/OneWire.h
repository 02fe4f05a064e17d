// SPDX-License-Identifier: MIT
// --onewire DQ:[presence=1|0,][lead=TIME,]PAYLOAD: a 1-Wire transaction at
// standard speed: the master's reset pulse, the presence pulse a device
// answers with (driven by the generator; none with presence=0), then the
// payload's bytes, LSB first, in write time slots. An empty payload is a
// reset (and presence) alone.
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParseOneWire(std::string_view option, std::string_view value);

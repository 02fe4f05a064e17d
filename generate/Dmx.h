// SPDX-License-Identifier: MIT
// --dmx DATA:[start=00,][gap=BITS,][lead=TIME,]PAYLOAD: one DMX512
// packet, the stage-lighting standard's frame at 250 kbaud: a break, the
// mark after it, the start code and a channel slot a payload byte (1 to
// 512), each slot 8N2 and LSB first, back to back or with gap= bits of
// mark between them; the line idles high (mark) around it.
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParseDmx(std::string_view option, std::string_view value);

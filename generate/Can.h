// SPDX-License-Identifier: MIT
// --can TX:bitrate=B,id=ID[,ext=1][,rtr=1][,ack=1|0][,lead=TIME],PAYLOAD:
// one classic CAN 2.0A (11-bit ID) or 2.0B (ext=1, 29-bit ID) frame on the
// TX line, recessive (1) when idle: start of frame, arbitration, control,
// 0 to 8 data bytes, the CRC-15, bit stuffing from the start of frame
// through the CRC, the CRC delimiter, the ACK slot (dominant, as a bus with
// a receiver shows it; ack=0 leaves it recessive), the ACK delimiter, the
// end of frame and the intermission. A remote frame (rtr=1) sends no data:
// the payload's length is its DLC. A bit takes 8 words or more, so that
// each edge, placed within half a word of its time, stays within 1/16 of a
// bit and a receiver sampling as late as 87.5 % of a bit reads it.
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParseCan(std::string_view option, std::string_view value);

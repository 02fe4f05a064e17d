// SPDX-License-Identifier: MIT
// --uart TX:baud=B[,bits=5..9][,parity=none|even|odd|mark|space]
// [,stop=1|1.5|2][,order=lsb|msb][,gap=BITS][,invert=0|1][,lead=TIME],PAYLOAD:
// asynchronous serial frames, one a payload byte (two bytes a value, the
// high one first, for 9 data bits), idle high between them and around the
// message (low when inverted).
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParseUart(std::string_view option, std::string_view value);

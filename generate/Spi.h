// SPDX-License-Identifier: MIT
// --spi SCLK,MOSI[,CS]:hz=F[,mode=0..3][,order=msb|lsb][,bits=4..32]
// [,cs=low|high][,gap=CLOCKS][,cs-per-word=0|1][,lead=TIME],PAYLOAD: a
// controller's transfer, one word for each bits/8 (rounded up) payload
// bytes taken high byte first. The clock idles at CPOL (mode 2 and 3 high);
// CPHA 0 sets each bit half a clock before its leading edge, CPHA 1 on it.
// Every mode ends with its last clock edge half a clock before CS is
// released; CS (asserted low unless cs=high) frames the whole transfer, or
// each word with cs-per-word=1.
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParseSpi(std::string_view option, std::string_view value);

// SPDX-License-Identifier: MIT
// --i2c SCL,SDA:hz=F,addr=A[,addr10=1][,write=HEX][,read=HEX][,lead=TIME]:
// one I2C transaction driven push-pull on both lines, the target's ACKs and
// bytes included: START, the address with W and the written bytes, then
// for read= a repeated START, the address with R and the target's bytes,
// ACKed by the master but the last (NACK), and STOP. A 10-bit address is
// its header 11110xx and its low byte; a 10-bit target is read as the
// standard has it, after its whole address is written, by a repeated START
// and the header alone with R.
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParseI2c(std::string_view option, std::string_view value);

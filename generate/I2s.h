// SPDX-License-Identifier: MIT
// --i2s SCK,WS,SD:rate=FS,bits=16|24|32[,lead=TIME],hex=HEX|sound=PATH:
// stereo samples in I2S (Philips) frames. SCK runs at 2 x BITS x FS; WS is
// low for the left channel and high for the right, and each sample follows
// its WS edge one SCK later, MSB first, changing on SCK's falling edges
// for the receiver to take on the rising ones. hex= gives BITS/4 digits a
// sample, left and right in turn; sound= a sound file read by libsndfile
// (mono duplicated), scaled to BITS as a signed integer.
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParseI2s(std::string_view option, std::string_view value);

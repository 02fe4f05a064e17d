// SPDX-License-Identifier: MIT
// --pwm BIT:hz=F,duty=P%: a pulse train, high for P % of each period of
// 1/F seconds (P with up to three decimals), placed on words exactly, so
// that a frequency that does not divide the rate keeps its average.
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParsePwm(std::string_view option, std::string_view value);

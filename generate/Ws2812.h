// SPDX-License-Identifier: MIT
// --ws2812 DIN:grb=HEX|rgb=HEX[,lead=TIME]: the colours of a strip of
// WS2812 LEDs, three bytes an LED, sent MSB first as the strip takes them
// (grb=, green, red, blue) or reordered from red, green, blue (rgb=). A 0
// bit is high 0.4 µs then low 0.85 µs, a 1 bit high 0.8 µs then low
// 0.45 µs, as the datasheet has them; the line idles low and holds low for
// the reset (300 µs: the WS2812's 50 µs and the later WS2812B's 280 µs)
// after the last LED. Each high and low time, once on words, must be
// within the datasheet's ±150 ns: a rate on which some is not is refused,
// naming the least rate from which every rate meets it (a few lower rates,
// 5000 kHz among them, happen to meet it and are taken).
#pragma once

#include "generate/Protocols.h"

// Any thread. Throws GenerateError naming the option.
ProtocolSignal ParseWs2812(std::string_view option, std::string_view value);

// SPDX-License-Identifier: MIT
// A composed port decoded by sigrok's own protocol decoders: composed by
// ddspattern compose at a rate, exported as a VCD at that clock (one wire
// a bit, D0 to D15) and read back by sigrok-cli.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedPort {
    std::string ComposeErr;         // what compose wrote to standard error
    std::string Pattern;            // what compose wrote: the pattern file
    std::vector<std::string> Lines; // the decoder's annotations, its name cut off
    std::string SigrokOut;          // all sigrok-cli printed, for a failure's message
};

// Composes `signals` ({"--uart", "0:baud=..."}) with --rate `rateKhz` and
// decodes the port with `decoders` (sigrok-cli's -P, "uart:rx=D0:baudrate=9600")
// showing `annotations` (its -A, "uart=rx-data"). A failing step fails the
// calling test (ADD_FAILURE) and leaves Lines empty.
DecodedPort Decoded(const std::vector<std::string>& signals, unsigned rateKhz,
                    const std::string& decoders, const std::string& annotations);

// One decoder of a port: sigrok-cli's -P and -A.
struct DecoderSpec {
    std::string Decoders;
    std::string Annotations;
};

// Composes `signals` and exports the port once, then decodes that one VCD
// with each of `decoders`, a sigrok-cli run each: one DecodedPort a
// decoder, in order (all empty when composing or exporting failed).
std::vector<DecodedPort> DecodedEach(const std::vector<std::string>& signals, unsigned rateKhz,
                                     const std::vector<DecoderSpec>& decoders);

// Bytes as two upper-case hex digits each ("48656C"), as sigrok's
// decoders print them one per line.
std::vector<std::string> HexLines(const std::string& bytes);
// sigrok's dmx512 data annotations of a packet's slots, the start code
// first: "0 / 0x0", "255 / 0xff", decimal then Python's hex.
std::vector<std::string> DmxDataLines(const std::vector<uint8_t>& slots);

// SPDX-License-Identifier: MIT
// Pattern tables for common waveforms on the 16-bit port.
//
// Analog kinds (sine, triangle, sawtooth, square, constant) are codes for a
// DAC of `Bits` bits on the low bits of the port: each word is
// Offset + Amplitude * f(i), computed in double precision and rounded to the
// nearest integer, halves up. The defaults span the whole code range, so a
// 16-bit sine swings from 0 to 65535 about 32767.5. Digital kinds (counter,
// Gray counter, walking one) count through `Bits` bits.
#pragma once

#include "generate/GenerateError.h"
#include "generate/Kinds.h"
#include "pattern/Pattern.h"

#include <cstdint>
#include <optional>

namespace waveforms {

using ::Kind;

// The parameters a waveform kind (kWaveformKinds) takes, as a mask of these
// bits.
enum Parameter : unsigned {
    kWords = 1,
    kAmplitude = 2,
    kOffset = 4,
    kBits = 8,
    kDuty = 16,
};
unsigned ParametersOf(Kind kind);

inline constexpr uint32_t kMaxWords = uint32_t{1} << 24;
inline constexpr unsigned kMinBits = 8;
inline constexpr unsigned kMaxBits = 16;

// What the user chose; what is left empty takes the kind's default:
// Words 1024 for analog kinds, 2^Bits for the counters, Bits for the walking
// one; Offset the middle of the code range; Amplitude the largest that keeps
// the wave within the range about the offset; Duty 50 (percent high).
struct Parameters {
    std::optional<uint32_t> Words;
    std::optional<double> Amplitude;
    std::optional<double> Offset;
    unsigned Bits = kMaxBits;
    std::optional<double> Duty;
};

// One period of the waveform, or the whole count for the digital kinds.
// Parameters the kind does not take are ignored. Throws GenerateError for
// parameters out of range, naming the parameter and its range.
//
// sine      Offset + Amplitude * sin(2 pi i / Words)
// triangle  from Offset - Amplitude at i = 0 up to Offset + Amplitude at
//           i = Words / 2 and back: Amplitude * (Words - |2 Words - 4 i|) / Words
// sawtooth  from Offset - Amplitude at the first word to Offset + Amplitude
//           at the last, in equal steps
// square    the first round(Words * Duty / 100) words Offset + Amplitude,
//           the rest Offset - Amplitude
// constant  Offset
// counter   i mod 2^Bits
// gray      the Gray code of i mod 2^Bits: one bit changes per word
// walking   1 << (i mod Bits)
PatternTable MakeWaveform(Kind kind, const Parameters& parameters);

} // namespace waveforms

// SPDX-License-Identifier: MIT
#include "generate/Waveforms.h"

#include "generate/Gray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace waveforms {
namespace {

// Builds a pattern table holding a waveform or a digital count. MakeWaveform checks the width and
// length first, then fills digital kinds from DigitalWord, or scales Level about an offset and
// rounds through Code for analog ones. The masks from ParametersOf also drive that choice, since
// IsAnalog simply looks for kOffset.
constexpr unsigned kAnalog = kWords | kAmplitude | kOffset | kBits;

bool IsAnalog(Kind kind)
{
    return (ParametersOf(kind) & kOffset) != 0;
}

// Rounds to the nearest integer, halves up; v lies within the code range.
uint16_t Code(double v)
{
    // The default 16-bit offset, 32767.5, becomes 32768.
    return static_cast<uint16_t>(std::floor(v + 0.5));
}

uint32_t DefaultWords(Kind kind, unsigned bits)
{
    switch (kind) {
    case Kind::Counter:
    case Kind::Gray:
        return uint32_t{1} << bits;
    case Kind::WalkingOne:
        return bits;
    default:
        return 1024;
    }
}

// The analog level of word i of n, from -1 to 1 (square: the sign only).
double Level(Kind kind, int64_t i, int64_t n, int64_t highWords)
{
    switch (kind) {
    case Kind::Sine:
        return std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    case Kind::Triangle:
        // The signed difference must be able to go negative before the absolute value is taken.
        // With n = 8, words 0, 2, 4 and 6 give -1, 0, 1 and 0.
        return static_cast<double>(n - std::llabs(2 * n - 4 * i)) / static_cast<double>(n);
    case Kind::Sawtooth:
        // Dividing by n - 1 makes the last word reach exactly 1: five words give -1, -0.5, 0, 0.5,
        // 1. A single word would divide by zero, so it takes the low end.
        return n == 1 ? -1.0 : static_cast<double>(2 * i - (n - 1)) / static_cast<double>(n - 1);
    case Kind::Square:
        return i < highWords ? 1.0 : -1.0;
    default:
        return 0.0;
    }
}

uint16_t DigitalWord(Kind kind, uint32_t i, unsigned bits)
{
    // Wraps the count when the table is longer than one cycle: at 8 bits, word 256 is 0 again.
    const uint32_t count = i & ((uint32_t{1} << bits) - 1);
    switch (kind) {
    case Kind::Counter:
        return static_cast<uint16_t>(count);
    case Kind::Gray:
        return static_cast<uint16_t>(GrayCode(count));
    default: // the walking one
        return static_cast<uint16_t>(1u << (i % bits));
    }
}

std::string Number(double value)
{
    // std::to_string writes six decimals, so 32767.500000 is cut to 32767.5, and 255.000000 to
    // "255." and then 255.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

unsigned ParametersOf(Kind kind)
{
    switch (kind) {
    case Kind::Sine:
    case Kind::Triangle:
    case Kind::Sawtooth:
        return kAnalog;
    case Kind::Square:
        return kAnalog | kDuty;
    case Kind::Constant:
        return kWords | kOffset | kBits;
    default:
        return kWords | kBits;
    }
}

PatternTable MakeWaveform(Kind kind, const Parameters& p)
{
    // Comes first because the default length and the shifts below depend on the width.
    if (p.Bits < kMinBits || p.Bits > kMaxBits)
        throw GenerateError("the bit width must be 8 to 16");
    const uint32_t words = p.Words.value_or(DefaultWords(kind, p.Bits));
    if (words < 1 || words > kMaxWords)
        throw GenerateError("the number of words must be 1 to " + std::to_string(kMaxWords));

    PatternTable table(words);
    if (!IsAnalog(kind)) {
        for (uint32_t i = 0; i < words; ++i)
            table[i] = DigitalWord(kind, i, p.Bits);
        return table;
    }

    // Comparisons are written so that NaN fails them too.
    const double top = static_cast<double>((1u << p.Bits) - 1);
    const std::string range = "0 to " + Number(top);
    const double offset = p.Offset.value_or(top / 2);
    if (!(offset >= 0 && offset <= top))
        throw GenerateError("the offset must be " + range);
    // Returns before amplitude and duty are looked at, so a constant ignores even bad values of
    // them.
    if (kind == Kind::Constant) {
        table.assign(words, Code(offset));
        return table;
    }
    // Needs the offset already settled and in range: at 8 bits an offset of 100 gives min(100,
    // 155) = 100, a wave from 0 to 200.
    const double amplitude = p.Amplitude.value_or(std::min(offset, top - offset));
    if (!(amplitude >= 0))
        throw GenerateError("the amplitude must not be negative");
    if (!(offset - amplitude >= 0 && offset + amplitude <= top))
        throw GenerateError("offset " + Number(offset) + " and amplitude " + Number(amplitude)
                            + " leave the range " + range);
    const double duty = p.Duty.value_or(50);
    if (!(duty >= 0 && duty <= 100))
        throw GenerateError("the duty cycle must be 0 to 100 percent");

    // Rounded with halves up: 3 words at 50 percent give 2 high words. Duty 0 gives none and 100
    // gives all of them.
    const auto highWords = static_cast<int64_t>(std::floor(words * duty / 100 + 0.5));
    for (uint32_t i = 0; i < words; ++i)
        table[i] = Code(offset + amplitude * Level(kind, i, words, highWords));
    return table;
}

} // namespace waveforms

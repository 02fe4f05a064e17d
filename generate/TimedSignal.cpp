// SPDX-License-Identifier: MIT
#include "generate/TimedSignal.h"

#include "generate/GenerateError.h"

// Places ticks on words in exact integer arithmetic and refuses a port too slow for a signal.
// RequireWords compares by cross-multiplying in 128 bits, and on failure derives the least rate
// and throws through RateTooLow.
uint64_t WordOfTick(uint64_t ticks, uint64_t wordsPerSecond, uint64_t ticksPerSecond)
{
    using Wide = unsigned __int128;
    const Wide scaled = Wide(ticks) * wordsPerSecond;
    // Half the divisor is added before dividing: scaled 3 at 2 ticks a second gives (6 + 2) / 4 =
    // 2.
    return uint64_t((2 * scaled + ticksPerSecond) / (Wide(2) * ticksPerSecond));
}

void RateTooLow(const std::string& name, const std::string& need, uint64_t leastWordsPerSecond,
                uint64_t wordsPerSecond)
{
    // Rounded up so the named rate suffices: 230400 becomes 231 kHz.
    const uint64_t leastKhz = (leastWordsPerSecond + 999) / 1000;
    throw GenerateError(name + ": " + need + ", so --rate must be " + std::to_string(leastKhz)
                        + " or more, not " + std::to_string(wordsPerSecond / 1000));
}

void RequireWords(const std::string& name, const std::string& need, uint64_t ticks, uint64_t words,
                  uint64_t ticksPerSecond, uint64_t wordsPerSecond)
{
    using Wide = unsigned __int128;
    if (Wide(ticks) * wordsPerSecond >= Wide(words) * ticksPerSecond)
        return;
    // The least R with ticks * R >= words * F.
    const Wide least = (Wide(words) * ticksPerSecond + ticks - 1) / ticks;
    RateTooLow(name, need, uint64_t(least), wordsPerSecond);
}

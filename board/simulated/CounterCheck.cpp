// SPDX-License-Identifier: MIT
#include "board/simulated/CounterCheck.h"

namespace simulated {

// Compares each frame's words with the count carried over in next_, which Reset puts at 0.
void CounterCheck::Reset(std::optional<uint32_t> length)
{
    length_ = length && *length >= 1 && *length <= MaxCounterLength ? *length : 0;
    next_ = 0;
}

bool CounterCheck::Continues(const uint16_t* words, uint32_t count)
{
    if (length_ == 0 || count == 0) {
        return true;
    }
    bool continues = true;
    uint32_t expected = next_;
    for (uint32_t i = 0; i < count; ++i) {
        if (words[i] != expected) {
            continues = false;
            break;
        }
        expected = expected + 1 == length_ ? 0 : expected + 1;
    }
    // The modulo keeps next_ below length_ even after an out-of-range word: with length 10, a last
    // word of 25 makes 6 the next expected value.
    next_ = continues ? expected : (uint32_t{words[count - 1]} + 1) % length_;
    return continues;
}

} // namespace simulated

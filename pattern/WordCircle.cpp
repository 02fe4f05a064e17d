// SPDX-License-Identifier: MIT
#include "pattern/WordCircle.h"

#include <algorithm>
#include <cstring>

// The first lap comes from the table, and from then on the words repeat
// with the table's length as period, so the filled part is copied forward
// in ever larger blocks.
void FillWordCircle(std::span<const uint16_t> words, size_t position, uint16_t* out, size_t count)
{
    const size_t length = words.size();
    size_t filled = std::min(length - position, count);
    std::memcpy(out, words.data() + position, filled * sizeof *out);
    if (filled < count) {
        const size_t head = std::min(position, count - filled);
        std::memcpy(out + filled, words.data(), head * sizeof *out);
        filled += head;
    }
    while (filled < count) {
        const size_t period = filled - filled % length;
        const size_t block = std::min(period, count - filled);
        std::memcpy(out + filled, out + filled - period, block * sizeof *out);
        filled += block;
    }
}

// SPDX-License-Identifier: MIT
// Words taken in a circle from a table written out: the fill that a run
// cursor makes from its copy of the table and that a caller's own array of
// words makes without any copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Any thread: writes to `out` the `count` words that follow word `position`
// (< words.size()) of `words` read in a circle, wrapping from its last word
// to its first. `words` must hold at least one word.
void FillWordCircle(std::span<const uint16_t> words, size_t position, uint16_t* out, size_t count);

// Any thread: the place in a circle of `length` (>= 1) words that lies
// `count` words after `position`.
inline size_t AdvanceInCircle(size_t position, size_t count, size_t length)
{
    return (position + count % length) % length;
}

// SPDX-License-Identifier: MIT
// A pattern table written out: the 16-bit output words, one element a word,
// as generators build them and tools write them. A run sends its words from
// the same table kept as runs (RunTable), which costs memory per line
// rather than per word.
#pragma once

#include <cstdint>
#include <vector>

using PatternTable = std::vector<uint16_t>;

// The port's bits, a word's: D0 to D15.
inline constexpr int kPortBits = 16;

// The most words a table holds: the loader refuses a file that comes to more,
// and whatever writes a pattern file keeps below it.
inline constexpr uint64_t kMostPatternWords = (uint64_t{1} << 30) - 1;

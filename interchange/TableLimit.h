// SPDX-License-Identifier: MIT
// The limit a table read from another format keeps to, as the pattern
// file's loader does, and what every reader says when a file passes it.
// The readers build their tables with RunTable::TryAppend.
#pragma once

#include "pattern/Pattern.h"

#include <cstdint>
#include <string>

// The loader's limit: a table holds fewer than 2^30 words.
inline constexpr uint64_t kMostWords = kMostPatternWords;

// Any thread: why a table was refused for its length, as every reader says it.
std::string TooLongMessage();

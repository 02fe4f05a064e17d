// SPDX-License-Identifier: MIT
// The pattern table: the 16-bit output words that every run sends, in order,
// cycling from the first word. Built once at start-up, read-only afterwards.
#pragma once

#include <cstdint>
#include <vector>

using PatternTable = std::vector<uint16_t>;

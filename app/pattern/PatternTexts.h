// SPDX-License-Identifier: MIT
// The Pattern window's texts about its table, plain C++ so that they are
// tested without a window: its size and the time one period lasts.
#pragma once

#include "pattern/RunTable.h"

#include <cstdint>
#include <string>
#include <string_view>

// Any thread. "3 words in 2 runs", the counts' digits grouped by threes.
std::string WordsText(const RunTable& table);
// Any thread. How long one period of `words` lasts at `clockKhz` ("1.5 ms at
// 2000 kHz"), with `decimal` as the decimal symbol; at the external clock
// (0) the time is not known: "at the external clock".
std::string PeriodText(uint64_t words, uint32_t clockKhz, std::string_view decimal);

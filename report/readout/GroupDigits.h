// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Splits Text into groups of GroupSize characters, cut from the right-hand
// end and joined by a single blank: "1234567" -> "1 234 567". Every character
// counts, a leading '-' included ("-123456" -> "- 123 456"); a text no longer
// than GroupSize comes back unchanged. A GroupSize below 1 is taken as 1.
std::string GroupDigits(int32_t GroupSize, std::string_view Text);

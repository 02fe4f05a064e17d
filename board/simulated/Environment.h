// SPDX-License-Identifier: MIT
// The simulated board takes its settings from environment variables, read
// anew at the calls that may see them change, so tests can set them between
// cases.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace simulated {

// Parses digits of the given base, the whole text, into 32 bits; nothing when
// the text is empty, holds anything else or is too large.
std::optional<uint32_t> ParseDigits(std::string_view text, int base);

// Parses an unsigned 32-bit number: decimal, or hexadecimal after "0x".
// Anything else (sign, blanks, trailing characters, too large) is nothing.
std::optional<uint32_t> ParseUnsigned(std::string_view text);

// The variable's value parsed by ParseUnsigned; nothing when unset or invalid.
std::optional<uint32_t> ReadUnsigned(const char* name);

} // namespace simulated

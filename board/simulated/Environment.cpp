// SPDX-License-Identifier: MIT
#include "board/simulated/Environment.h"

#include <charconv>
#include <cstdlib>

namespace simulated {

// Turns environment text into optional 32-bit numbers: ReadUnsigned fetches the variable,
// ParseUnsigned picks the base and ParseDigits converts.
std::optional<uint32_t> ParseDigits(std::string_view text, int base)
{
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign, blank or prefix into an unsigned value.
    auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // An error covers overflow, while stopping early means trailing characters: "12a" stops at the
    // "a" and gives nothing.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint32_t> ParseUnsigned(std::string_view text)
{
    // A bare "0x" falls through to decimal, where the "x" makes it nothing.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return ParseDigits(text.substr(2), 16);
    }
    return ParseDigits(text, 10);
}

std::optional<uint32_t> ReadUnsigned(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr) {
        return std::nullopt;
    }
    return ParseUnsigned(text);
}

} // namespace simulated

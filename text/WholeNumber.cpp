// SPDX-License-Identifier: MIT
#include "text/WholeNumber.h"

#include <charconv>

std::optional<uint64_t> WholeNumber(std::string_view text, uint64_t least, uint64_t most)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars takes neither blanks nor a '+', but a '-' for a signed type
    // only: the value is read unsigned, so every sign is refused.
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end || value < least || value > most)
        return std::nullopt;
    return value;
}

std::string WholeNumberComplaint(std::string_view text, uint64_t least, uint64_t most)
{
    return "'" + std::string(text) + "' is not a whole number from " + std::to_string(least)
           + " to " + std::to_string(most);
}

// SPDX-License-Identifier: MIT
#include "text/Printable.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when the byte
// there does not start one (overlong forms and surrogates included).
size_t SequenceLength(std::string_view text, size_t i)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (size_t k = 1; k <= more; ++k) {
        if (i + k >= text.size() || byte(i + k) < low || byte(i + k) > high)
            return 0;
        low = 0x80;
        high = 0xBF;
    }
    return more + 1;
}

// The escape for the character or byte at text[i] (of `length` bytes, 0
// for a byte that is not UTF-8), or nothing when it is shown as it is.
std::string EscapeOf(std::string_view text, size_t i, size_t length)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    char escape[8];
    if (length == 0 || lead < 0x20 || lead == 0x7F) {
        std::snprintf(escape, sizeof escape, "\\x%02x", unsigned{lead});
        return escape;
    }
    // U+0080 to U+009F: C2 80 to C2 9F.
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
        std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(text[i + 1] & 0xFF));
        return escape;
    }
    return {};
}

} // namespace

std::string Printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(text, i);
        const std::string escape = EscapeOf(text, i, length);
        if (!escape.empty()) {
            shown += escape;
            i += length == 0 ? 1 : length;
            continue;
        }
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'x' || next == 'u' || next == '\\'
                || !EscapeOf(text, i + 1, SequenceLength(text, i + 1)).empty())
                shown += '\\';
        }
        shown.append(text.substr(i, length));
        i += length;
    }
    return shown;
}

std::string Shortened(std::string_view text, size_t most)
{
    if (text.size() <= most)
        return std::string(text);
    return std::string(text.substr(0, most)) + "...";
}

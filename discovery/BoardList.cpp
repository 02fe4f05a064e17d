// SPDX-License-Identifier: MIT
#include "discovery/BoardList.h"

#include "board/Velmar.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace {

constexpr uint32_t NameBufferSize = 256;
constexpr char32_t Replacement = 0xFFFD;

// Control characters, line and paragraph separators, and the bidirectional
// embeddings, overrides and isolates, which could show the id before the name.
bool BreaksTheLine(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029
           || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += char(c);
    } else if (c < 0x800) {
        text += char(0xC0 | (c >> 6));
        text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += char(0xE0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    } else {
        text += char(0xF0 | (c >> 18));
        text += char(0x80 | ((c >> 12) & 0x3F));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
}

// The code point at `bytes[i]`, advancing `i`: U+FFFD for each byte of a
// sequence that does not decode, as the window's decoder (Qt's) shows it.
char32_t NextCodePoint(std::string_view bytes, size_t& i)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const size_t start = i;
    const unsigned char lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int more = 0;
    unsigned char low = 0x80; // the range of the first continuation byte
    unsigned char high = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong forms
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return Replacement;
    }
    for (int k = 0; k < more; ++k) {
        if (i == bytes.size() || byte(i) < low || byte(i) > high) {
            // Only the lead is taken; the bytes after it are read anew.
            i = start + 1;
            return Replacement;
        }
        c = (c << 6) | (byte(i++) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return c;
}

} // namespace

std::vector<BoardInfo> DetectBoards()
{
    std::vector<BoardInfo> boards;
    uint32_t mask = GetDevices();
    for (uint32_t index = 0; mask != 0; mask >>= 1, ++index) {
        if ((mask & 1u) == 0)
            continue;
        std::array<char, NameBufferSize> name{};
        uint32_t nameSize = NameBufferSize;
        uint32_t productId = 0;
        QueryDeviceInfo(index, &productId, &nameSize, name.data(), nullptr, nullptr);
        // A library that reports more than it was given still only filled the buffer.
        nameSize = std::min(nameSize, NameBufferSize);
        boards.push_back({index, productId, std::string(name.data(), nameSize)});
    }
    return boards;
}

std::string BoardNameText(const std::string& name)
{
    const std::string_view bytes(name.data(), std::min(name.find('\0'), name.size()));
    std::string text;
    for (size_t i = 0; i < bytes.size();) {
        const char32_t c = NextCodePoint(bytes, i);
        AppendUtf8(text, BreaksTheLine(c) ? Replacement : c);
    }
    return text;
}

std::string BoardItemText(const BoardInfo& board)
{
    char productId[16];
    std::snprintf(productId, sizeof productId, "%04X", unsigned{board.ProductId});
    return std::to_string(board.Index) + ": " + BoardNameText(board.Name) + "[" + productId + "]";
}

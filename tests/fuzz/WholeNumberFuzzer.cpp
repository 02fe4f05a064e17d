// SPDX-License-Identifier: MIT
// Fuzz target of the command lines' whole numbers: WholeNumber against a
// plain reference written from its rules (decimal digits, or hexadecimal
// after 0x or 0X; nothing else; the value within the range, and none above
// 2^64 - 1). The input's first 16 bytes give the range.
#include "FuzzCheck.h"

#include "text/WholeNumber.h"

#include <cstring>
#include <optional>

namespace {

std::optional<uint64_t> Reference(std::string_view text, uint64_t least, uint64_t most)
{
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    unsigned __int128 value = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > UINT64_MAX)
            return std::nullopt;
    }
    if (value < least || value > most)
        return std::nullopt;
    return uint64_t(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint64_t least = 0;
    uint64_t most = UINT64_MAX;
    if (size >= 16) {
        std::memcpy(&least, data, 8);
        std::memcpy(&most, data + 8, 8);
        data += 16;
        size -= 16;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<uint64_t> value = WholeNumber(text, least, most);
    Require(value == Reference(text, least, most), "WholeNumber and the reference disagree", text);
    const std::string complaint = WholeNumberComplaint(text, least, most);
    Require(complaint.starts_with("'" + std::string(text) + "' is not a whole number from "),
            "the complaint does not quote the text", complaint);
    return 0;
}

// SPDX-License-Identifier: MIT
// Integer conversion for the pattern file's fields.
//
// Accepted: blanks (code 32 only) at the start, then either a decimal number
// with an optional "-" or "+" in the signed 32-bit range, or a hexadecimal one
// behind "$", "x", "X", "0x" or "0X" (no sign, at most eight significant
// digits, the 32 bits read as signed, so "$FFFFFFFF" is -1). The digits must
// run to the end of the text; anything else, a trailing blank included,
// fails, as does empty or blank-only text.
//
// The converters are inline because the pattern loader runs two of them per
// line of a file that may hold millions of lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace integer_conversion_detail {

constexpr int kMaxHexDigits = 8;
constexpr int8_t kNotHex = -1;

// Digit value by character code: one load per character.
inline constexpr auto kHexDigitValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(kNotHex);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = static_cast<int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        values[c] = static_cast<int8_t>(c - 'A' + 10);
        values[c - 'A' + 'a'] = static_cast<int8_t>(c - 'A' + 10);
    }
    return values;
}();

// The digits behind a hex prefix.
inline bool ConvertHexDigits(const char* p, const char* end, int32_t& result)
{
    if (p == end)
        return false;
    while (p != end && *p == '0') // leading zeros are not significant
        ++p;
    if (end - p > kMaxHexDigits)
        return false;
    uint32_t value = 0;
    for (; p != end; ++p) {
        const int8_t digit = kHexDigitValues[static_cast<unsigned char>(*p)];
        if (digit == kNotHex)
            return false;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    result = static_cast<int32_t>(value); // modular: eight F digits are -1
    return true;
}

// An optional sign, then decimal digits.
inline bool ConvertDecimal(const char* p, const char* end, int32_t& result)
{
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end)
        return false;
    // 2^31 is the magnitude of the most negative value; stopping at the
    // limit also keeps a long digit string from overflowing.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t magnitude = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9)
            return false;
        magnitude = magnitude * 10 + digit;
        if (magnitude > limit)
            return false;
    }
    result = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

} // namespace integer_conversion_detail

// Sets value and returns true, or returns false when the text does not
// convert (value is then left alone).
inline bool TryConvertInteger(std::string_view text, int32_t& value)
{
    using namespace integer_conversion_detail;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ')
        ++p;
    if (p == end)
        return false;
    if (*p == '$' || *p == 'x' || *p == 'X')
        return ConvertHexDigits(p + 1, end, value);
    if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X'))
        return ConvertHexDigits(p + 2, end, value);
    return ConvertDecimal(p, end, value);
}

// The number, or nothing when the text does not convert.
inline std::optional<int32_t> ConvertInteger(std::string_view text)
{
    int32_t value = 0;
    if (TryConvertInteger(text, value))
        return value;
    return std::nullopt;
}

// Throws PatternError("'<text>' is not a valid integer value"); a text of more
// than 256 characters is quoted as its first 256 followed by "...".
[[noreturn]] void ThrowNotInteger(std::string_view text);

// The number; throws as ThrowNotInteger when the text does not convert.
inline int32_t StrToInt(std::string_view text)
{
    int32_t value = 0;
    if (!TryConvertInteger(text, value))
        ThrowNotInteger(text);
    return value;
}

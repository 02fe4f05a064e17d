// SPDX-License-Identifier: MIT
#include "timing/CursorTexts.h"

#include "text/FormatG8.h"

#include <array>

std::string WordIndexText(size_t index)
{
    return "word " + std::to_string(index);
}

std::string WordTimeText(size_t index, uint32_t clockKhz, std::string_view decimalSeparator)
{
    if (clockKhz == 0)
        return {};
    // The time in the unit 10^-3k s is index * 10^3k / (clockKhz * 1000).
    // The unit is chosen by exact integer comparisons, so that a time just
    // below a whole unit never reads as "1000 µs".
    struct Unit {
        uint64_t PerSecond;
        const char* Name;
    };
    static constexpr std::array<Unit, 4> kUnits{
        {{1, " s"}, {1'000, " ms"}, {1'000'000, " µs"}, {1'000'000'000, " ns"}}};
    const uint64_t wordsPerSecond = uint64_t(clockKhz) * 1000;
    const Unit* unit = &kUnits.back();
    for (const Unit& candidate : kUnits)
        if (static_cast<unsigned __int128>(index) * candidate.PerSecond >= wordsPerSecond) {
            unit = &candidate;
            break;
        }
    // Exact below 2^64 (index < 2^30 and 10^9), then one rounding.
    const long double value =
        static_cast<long double>(uint64_t(index) * unit->PerSecond) / wordsPerSecond;
    return FormatG8(value, decimalSeparator) + unit->Name;
}

std::string WordHexText(uint16_t word, HexStyle style)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = style == HexStyle::Prefixed ? "0x" : "";
    for (int shift = 12; shift >= 0; shift -= 4)
        text += kDigits[(word >> shift) & 0xF];
    return text;
}

std::string WordBitsText(uint16_t word)
{
    std::string text;
    for (int bit = 15; bit >= 0; --bit) {
        text += ((word >> bit) & 1) ? '1' : '0';
        if (bit % 4 == 0 && bit != 0)
            text += ' ';
    }
    return text;
}

std::string CursorReadoutText(size_t index, uint16_t word, uint32_t clockKhz, HexStyle style,
                              std::string_view decimalSeparator)
{
    std::string text = WordIndexText(index);
    const std::string time = WordTimeText(index, clockKhz, decimalSeparator);
    if (!time.empty())
        text += "   " + time;
    return text + "   " + WordHexText(word, style) + "   " + WordBitsText(word);
}

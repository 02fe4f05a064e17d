// SPDX-License-Identifier: MIT
#include "text/FormatG8.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int ExactDigits = 18; // first, correctly rounded conversion
constexpr int ShownDigits = 8;  // then cut to this many, half going up
// Range of the decimal exponent K (value = 0.ddd... * 10^K) shown fixed-point:
// 0.0001 up to, not including, 1E8.
constexpr int FixedMinK = -3;
constexpr int FixedMaxK = 8;

// Bytes of the UTF-8 sequence a lead byte starts; 0 for a byte that starts
// none (a continuation byte, or one that never occurs in UTF-8).
int SequenceLength(unsigned char Lead)
{
    if (Lead < 0x80)
        return 1;
    if (Lead >= 0xC2 && Lead <= 0xDF)
        return 2;
    if (Lead >= 0xE0 && Lead <= 0xEF)
        return 3;
    if (Lead >= 0xF0 && Lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::string FormatG8(long double Value, std::string_view DecimalSeparator)
{
    if (Value == 0)
        return "0";

    // to_chars rounds the exact binary value to nearest whatever the rounding
    // mode, and never uses the C library's locale: Qt sets that from the
    // environment, and a decimal point of several bytes there would shift
    // the digits read below.
    char Buffer[64];
    const std::to_chars_result Written = std::to_chars(
        Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, ExactDigits - 1);
    // Buffer is "d.ddddddddddddddddde[+-]x...": value = d.ddd... * 10^Exponent.
    std::string Digits(1, Buffer[0]);
    Digits.append(Buffer + 2, ExactDigits - 1);
    const char* ExponentText = std::find(Buffer, Written.ptr, 'e') + 1;
    if (*ExponentText == '+')
        ++ExponentText;
    int Exponent = 0;
    std::from_chars(ExponentText, Written.ptr, Exponent);
    int K = Exponent + 1; // digits before the point: value = 0.ddd... * 10^K

    const bool RoundUp = Digits[ShownDigits] >= '5';
    Digits.resize(ShownDigits);
    if (RoundUp) {
        int I = ShownDigits - 1;
        while (I >= 0 && Digits[I] == '9')
            Digits[I--] = '0';
        if (I >= 0) {
            ++Digits[I];
        } else {
            Digits = "1";
            ++K;
        }
    }
    Digits.erase(Digits.find_last_not_of('0') + 1);

    const int Count = static_cast<int>(Digits.size());
    std::string Text;
    if (K >= FixedMinK && K <= 0) {
        Text = "0";
        Text += DecimalSeparator;
        Text.append(-K, '0');
        Text += Digits;
    } else if (K >= 1 && K <= FixedMaxK) {
        if (Count <= K) {
            Text = Digits;
            Text.append(K - Count, '0');
        } else {
            Text = Digits.substr(0, K);
            Text += DecimalSeparator;
            Text += Digits.substr(K);
        }
    } else {
        Text = Digits.substr(0, 1);
        if (Count > 1) {
            Text += DecimalSeparator;
            Text += Digits.substr(1);
        }
        Text += 'E';
        Text += std::to_string(K - 1);
    }
    return Text;
}

std::string DecimalSymbol(std::string_view Symbol)
{
    const int Length = Symbol.empty() ? 0 : SequenceLength(static_cast<unsigned char>(Symbol[0]));
    if (Length == 0 || Symbol.size() != static_cast<size_t>(Length))
        return ".";
    for (const char Continuation : Symbol.substr(1))
        if ((static_cast<unsigned char>(Continuation) & 0xC0) != 0x80)
            return ".";
    return std::string(Symbol);
}

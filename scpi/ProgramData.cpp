// SPDX-License-Identifier: MIT
#include "scpi/ProgramData.h"

#include <charconv>
#include <cmath>
#include <string>

namespace scpi {

namespace {

// An exponent's magnitude beyond this is refused (IEEE 488.2 §7.7.2.4.1).
constexpr int MostExponent = 32000;

using Read = std::variant<Parameter, Error>;

// Gives 0 when `at` is at the end or no digit stands there, which the callers use to tell that a
// number, an exponent or a length is missing.
size_t DigitsFrom(std::string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - at;
}

// `to` may lie past the end of the text, as substr cuts it, but `from` must not: substr throws
// then.
Read Refuse(int code, std::string_view text, size_t from, size_t to)
{
    return StandardError(code, text.substr(from, to - from));
}

// A suffix after a number: letters, or "%". `at` is past the number.
std::variant<std::string, Error> ReadSuffix(std::string_view text, size_t& at)
{
    // The blanks are skipped in a copy of `at`, which moves only when a suffix is found. In "5 ,6"
    // it stays right after the "5", and ReadUnit skips the blank.
    size_t start = at;
    SkipBlanks(text, start);
    if (start < text.size() && text[start] == '%') {
        at = start + 1;
        return std::string("%");
    }
    size_t end = start;
    while (end < text.size() && IsLetter(text[end]))
        ++end;
    if (end == start)
        return std::string();
    if (end - start > MostMnemonicCharacters)
        return StandardError(SuffixTooLong, text.substr(start, end - start));
    at = end;
    return std::string(text.substr(start, end - start));
}

Read ReadDecimal(std::string_view text, size_t& at)
{
    const size_t start = at;
    size_t end = at;
    if (text[end] == '+' || text[end] == '-')
        ++end;
    const size_t whole = DigitsFrom(text, end);
    end += whole;
    size_t fraction = 0;
    if (end < text.size() && text[end] == '.') {
        ++end;
        fraction = DigitsFrom(text, end);
        end += fraction;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "+" and "-." are
    // refused. The detail includes the character that stands where a digit was needed, if there is
    // one.
    if (whole + fraction == 0)
        return Refuse(InvalidCharacterInNumber, text, start, end + (end < text.size()));
    // An "E" starts the exponent only before digits; else it is a suffix's.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t digitsAt = end + 1;
        if (digitsAt < text.size() && (text[digitsAt] == '+' || text[digitsAt] == '-'))
            ++digitsAt;
        const size_t exponentDigits = DigitsFrom(text, digitsAt);
        if (exponentDigits > 0) {
            // Leading zeros do not count towards the exponent's size: "1E0000005" has one
            // significant digit. The loop keeps the last digit, so "1E000" still leaves a "0" for
            // stoi.
            size_t significant = digitsAt;
            while (significant + 1 < digitsAt + exponentDigits && text[significant] == '0')
                ++significant;
            const size_t exponentEnd = digitsAt + exponentDigits;
            // The length is tested first, so stoi sees at most five digits and cannot overflow:
            // 100000 is refused by its length, 40000 by its value. The sign is not looked at, so
            // "1E-32001" is refused like "1E32001".
            if (exponentEnd - significant > 5
                || std::stoi(std::string(text.substr(significant, exponentEnd - significant)))
                       > MostExponent)
                return Refuse(ExponentTooLarge, text, start, exponentEnd);
            end = exponentEnd;
        }
    }
    if (end < text.size() && (text[end] == '.' || IsDigit(text[end])))
        return Refuse(InvalidCharacterInNumber, text, start, end + 1);
    // from_chars reads no leading "+".
    const size_t numberAt = text[start] == '+' ? start + 1 : start;
    DecimalNumber number;
    const auto [rest, fault] =
        std::from_chars(text.data() + numberAt, text.data() + end, number.Value);
    // An exponent within the limit can still be too much for a double: from_chars reports "1E400"
    // as out of range, and it is refused with the same code as a too large exponent.
    if (fault != std::errc() || rest != text.data() + end || !std::isfinite(number.Value))
        return Refuse(ExponentTooLarge, text, start, end);
    at = end;
    // The suffix is read from the number's end, so in "5E" the "E", which had no digits after it,
    // becomes the suffix.
    auto suffix = ReadSuffix(text, at);
    if (auto* error = std::get_if<Error>(&suffix))
        return *error;
    number.Suffix = std::get<std::string>(std::move(suffix));
    return number;
}

Read ReadCharacterData(std::string_view text, size_t& at)
{
    const size_t start = at;
    // ReadParameter has already found a letter at `at`, so the scan starts at the character after
    // it.
    size_t end = at + 1;
    while (end < text.size() && IsMnemonicCharacter(text[end]))
        ++end;
    if (end - start > MostMnemonicCharacters)
        return Refuse(CharacterDataTooLong, text, start, end);
    at = end;
    return CharacterData{std::string(text.substr(start, end - start))};
}

Read ReadString(std::string_view text, size_t& at)
{
    const char quote = text[at];
    StringData string;
    for (size_t i = at + 1; i < text.size(); ++i) {
        // Only the quote that opened the string can end it; the other kind, like ";" and ",", is
        // plain text. Two in a row stand for one: 'it''s' gives it's.
        if (text[i] != quote) {
            string.Text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            string.Text += quote;
            ++i;
        } else {
            at = i + 1;
            return string;
        }
    }
    // No closing quote was found: `at` has not moved, and the detail is everything from the
    // opening quote on.
    return Refuse(InvalidStringData, text, at, text.size());
}

int DigitValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Greater than every base used here, so a "G" or "_" fails the same test as an "8" in an octal
    // number.
    return 99;
}

// "#H1F", "#Q17", "#B101": `at` is at the "#".
Read ReadNonDecimal(std::string_view text, size_t& at, unsigned base)
{
    const size_t start = at;
    size_t end = at + 2;
    NonDecimalNumber number;
    for (; end < text.size() && IsMnemonicCharacter(text[end]); ++end) {
        const int digit = DigitValue(text[end]);
        if (unsigned(digit) >= base)
            return Refuse(InvalidCharacterInNumber, text, start, end + 1);
        // Tests before multiplying whether the next value would pass UINT64_MAX. After "#H"
        // sixteen F's just fit and a seventeenth is refused, while leading zeros can go on without
        // limit.
        if (number.Value > (UINT64_MAX - unsigned(digit)) / base)
            return Refuse(DataOutOfRange, text, start, end + 1);
        number.Value = number.Value * base + unsigned(digit);
    }
    if (end == start + 2)
        return Refuse(InvalidCharacterInNumber, text, start, end);
    at = end;
    return number;
}

// "#NLLL<bytes>" or "#0<bytes to the end>": `at` is at the "#".
Read ReadBlock(std::string_view text, size_t& at, const std::shared_ptr<const std::string>& owner)
{
    const auto bytesOf = [&](std::string_view bytes) {
        return owner ? BlockData{SharedBytes(owner, bytes)} : BlockData{std::string(bytes)};
    };
    const size_t start = at;
    // ReadHashData has checked that this is a digit. In "#15hello" it is 1, the length after it is
    // 5, and the bytes start three characters after the "#".
    const size_t lengthDigits = size_t(text[at + 1] - '0');
    // Moving `at` to the end also ends the parser's loops: a ";" or "," in these bytes is data and
    // no command can follow.
    if (lengthDigits == 0) {
        at = text.size();
        return bytesOf(text.substr(start + 2));
    }
    const size_t lengthAt = start + 2;
    if (DigitsFrom(text, lengthAt) < lengthDigits)
        return Refuse(InvalidBlockData, text, start, lengthAt + lengthDigits);
    uint64_t length = 0;
    // The digits were checked above and are at most nine, so the conversion cannot fail or
    // overflow.
    std::from_chars(text.data() + lengthAt, text.data() + lengthAt + lengthDigits, length);
    const size_t bytesAt = lengthAt + lengthDigits;
    // Written as a subtraction, which cannot wrap: the length digits were all found, so bytesAt is
    // at most text.size().
    if (length > text.size() - bytesAt)
        return Refuse(InvalidBlockData, text, start, bytesAt);
    at = bytesAt + length;
    return bytesOf(text.substr(bytesAt, length));
}

Read ReadHashData(std::string_view text, size_t& at,
                  const std::shared_ptr<const std::string>& owner)
{
    // A "#" at the very end gives '\0', which no case matches and which is no digit, so it is
    // refused as a bad block.
    const char kind = at + 1 < text.size() ? text[at + 1] : '\0';
    switch (kind) {
    case 'H':
    case 'h':
        return ReadNonDecimal(text, at, 16);
    case 'Q':
    case 'q':
        return ReadNonDecimal(text, at, 8);
    case 'B':
    case 'b':
        return ReadNonDecimal(text, at, 2);
    default:
        if (IsDigit(kind))
            return ReadBlock(text, at, owner);
        return Refuse(InvalidBlockData, text, at, at + 2 <= text.size() ? at + 2 : text.size());
    }
}

} // namespace

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

void SkipBlanks(std::string_view text, size_t& at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
}

std::variant<Parameter, Error> ReadParameter(std::string_view text, size_t& at,
                                             const std::shared_ptr<const std::string>& owner)
{
    // The caller must make sure that `at` is inside the text. This first character alone picks the
    // reader, and each reader relies on it without checking again.
    const char first = text[at];
    if (first == '"' || first == '\'')
        return ReadString(text, at);
    if (first == '#')
        return ReadHashData(text, at, owner);
    if (first == '+' || first == '-' || first == '.' || IsDigit(first))
        return ReadDecimal(text, at);
    if (IsLetter(first))
        return ReadCharacterData(text, at);
    return Refuse(SyntaxError, text, at, at + 1);
}

} // namespace scpi

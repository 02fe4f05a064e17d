// SPDX-License-Identifier: MIT
#include "scpi/Reply.h"

#include "text/Printable.h"

#include <charconv>
#include <cmath>

namespace scpi {

std::string Nr1(int64_t value)
{
    return std::to_string(value);
}

std::string Nr3(double value)
{
    // These two come first because to_chars writes "nan" and "inf" without an exponent, and the
    // replacement of the "e" below needs one to find.
    if (std::isnan(value))
        return "9.91E+37";
    if (std::isinf(value))
        return value > 0 ? "9.9E+37" : "-9.9E+37";
    char digits[64];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
    std::string text(digits, written.ptr);
    // IEEE 488.2 shows the exponent's letter in upper case.
    text[text.find('e')] = 'E';
    return text;
}

std::string QuotedString(std::string_view text)
{
    std::string quoted = "\"";
    // Escaping comes before doubling, so each quote in the escaped text is doubled too: a"b is
    // sent as "a""b".
    for (const char c : Printable(text)) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string DefiniteBlock(std::string_view bytes)
{
    const std::string length = std::to_string(bytes.size());
    return "#" + std::to_string(length.size()) + length + std::string(bytes);
}

std::string ErrorReply(const Error& error)
{
    return Nr1(error.Code) + "," + QuotedString(error.Text);
}

void ResponseMessage::Add(std::string_view reply)
{
    // A flag and not text_.empty(), so that an empty first reply still counts and the next one
    // gets its ";".
    if (!empty_)
        text_ += ';';
    text_ += reply;
    empty_ = false;
}

} // namespace scpi

// SPDX-License-Identifier: MIT
#include "generate/SignalFields.h"
#include "pattern/Pattern.h"

#include "generate/GenerateError.h"
#include "text/Printable.h"
#include "text/WholeNumber.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// A payload file larger than this could never fit a table of 2^30 words.
constexpr uint64_t kLargestPayloadFile = uint64_t(1) << 28;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Joined(std::initializer_list<std::string_view> words, std::string_view between)
{
    std::string joined;
    for (const std::string_view word : words)
        joined += (joined.empty() ? "" : std::string(between)) + std::string(word);
    return joined;
}

} // namespace

SignalFields::SignalFields(std::string_view option, std::string_view value,
                           std::initializer_list<std::string_view> lines, size_t required,
                           std::initializer_list<std::string_view> keys)
    : name_(std::string(option) + " " + Shortened(value))
{
    const size_t colon = value.find(':');
    const std::string form = Joined(lines, ",") + ":KEY=VALUE,...";
    if (colon == std::string_view::npos)
        Fail("expected " + form);
    // The lines.
    std::string_view bits = value.substr(0, colon);
    for (size_t start = 0;;) {
        const size_t comma = bits.find(',', start);
        const std::string_view text = bits.substr(start, comma - start);
        const std::optional<uint64_t> bit = WholeNumber(text, 0, kPortBits - 1);
        if (!bit)
            Fail("'" + Shortened(text) + "' is not a bit 0 to 15");
        if (std::find(lines_.begin(), lines_.end(), int(*bit)) != lines_.end())
            Fail("bit " + std::to_string(*bit) + " is given to two lines");
        lines_.push_back(int(*bit));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (lines_.size() < required || lines_.size() > lines.size())
        Fail("expected " + form + " (" + Joined(lines, ", ") + ": one bit each"
             + (required < lines.size()
                    ? ", the last " + std::to_string(lines.size() - required) + " optional"
                    : std::string())
             + ")");
    // The settings.
    std::string_view rest = value.substr(colon + 1);
    while (!rest.empty()) {
        const size_t equals = rest.find('=');
        const size_t comma = rest.find(',');
        if (equals == std::string_view::npos || (comma != std::string_view::npos && comma < equals))
            Fail("'" + Shortened(rest.substr(0, comma)) + "' is not KEY=VALUE");
        const std::string key(rest.substr(0, equals));
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            Fail("unknown setting '" + Shortened(key) + "': it takes " + Joined(keys, ", "));
        if (values_.contains(key))
            Fail(key + " is given twice");
        // text= takes the rest, commas included.
        const size_t end = key == "text" ? std::string_view::npos : comma;
        const std::string_view text =
            rest.substr(equals + 1, end == std::string_view::npos ? end : end - equals - 1);
        values_.emplace(key, std::string(text));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

void SignalFields::Fail(const std::string& why) const
{
    throw GenerateError(name_ + ": " + why);
}

const std::string* SignalFields::Find(std::string_view key) const
{
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

bool SignalFields::Has(std::string_view key) const
{
    return Find(key) != nullptr;
}

std::optional<std::string> SignalFields::Text(std::string_view key) const
{
    const std::string* text = Find(key);
    return text == nullptr ? std::nullopt : std::optional<std::string>(*text);
}

uint64_t SignalFields::Number(std::string_view key, uint64_t least, uint64_t most,
                              std::optional<uint64_t> fallback) const
{
    const std::string* text = Find(key);
    if (text == nullptr) {
        if (!fallback)
            Fail("needs " + std::string(key) + "=");
        return *fallback;
    }
    const std::optional<uint64_t> number = WholeNumber(*text, least, most);
    if (!number)
        Fail(std::string(key) + ": " + WholeNumberComplaint(Shortened(*text), least, most));
    return *number;
}

std::string SignalFields::Choice(std::string_view key,
                                 std::initializer_list<std::string_view> choices,
                                 std::string_view fallback) const
{
    const std::string* text = Find(key);
    if (text == nullptr)
        return std::string(fallback);
    if (std::find(choices.begin(), choices.end(), *text) == choices.end())
        Fail(std::string(key) + ": '" + Shortened(*text) + "' is not " + Joined(choices, ", "));
    return *text;
}

std::optional<std::vector<uint8_t>> SignalFields::HexBytes(std::string_view key) const
{
    const std::string* text = Find(key);
    if (text == nullptr)
        return std::nullopt;
    if (text->size() % 2 != 0)
        Fail(std::string(key) + ": an odd number of hex digits (two a byte)");
    std::vector<uint8_t> bytes;
    bytes.reserve(text->size() / 2);
    for (size_t i = 0; i < text->size(); i += 2) {
        const int high = HexDigit((*text)[i]);
        const int low = HexDigit((*text)[i + 1]);
        if (high < 0 || low < 0)
            Fail(std::string(key) + ": '" + Shortened(text->substr(i, 2))
                 + "' is not two hex digits");
        bytes.push_back(uint8_t(high * 16 + low));
    }
    return bytes;
}

std::vector<uint8_t> SignalFields::Payload() const
{
    const int given = int(Has("hex")) + int(Has("text")) + int(Has("file"));
    if (given != 1)
        Fail(given == 0 ? "needs its payload: hex=, text= or file="
                        : "takes one payload: hex=, text= or file=");
    if (Has("hex"))
        return *HexBytes("hex");
    if (const std::string* text = Find("text"))
        return {text->begin(), text->end()};
    const std::string& path = *Find("file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        Fail("cannot read " + Shortened(path) + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
        if (bytes.size() > kLargestPayloadFile)
            Fail(Shortened(path) + " is larger than a table can hold");
    }
    if (file.bad())
        Fail("cannot read " + Shortened(path) + ": " + std::strerror(errno));
    return bytes;
}

std::optional<uint64_t> SignalFields::Picoseconds(std::string_view key) const
{
    const std::string* found = Find(key);
    if (found == nullptr)
        return std::nullopt;
    const std::string_view text = *found;
    struct Unit {
        std::string_view Suffix;
        int Exponent; // picoseconds a unit: 10^Exponent
    };
    // "ms" before "s", so that the longest suffix is taken.
    static constexpr Unit kUnits[] = {{"ps", 0}, {"ns", 3}, {"us", 6}, {"ms", 9}, {"s", 12}};
    const Unit* unit = nullptr;
    for (const Unit& candidate : kUnits)
        if (text.ends_with(candidate.Suffix)) {
            unit = &candidate;
            break;
        }
    const auto refuse = [&] {
        Fail(std::string(key) + ": '" + Shortened(text)
             + "' is not a time such as 20us, 1.5ms or 2s (units ps, ns, us, ms, s; up to a day)");
    };
    if (unit == nullptr)
        refuse();
    const std::string_view number = text.substr(0, text.size() - unit->Suffix.size());
    const size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    if (whole.empty() || int(fraction.size()) > unit->Exponent
        || (point != std::string_view::npos && fraction.empty())
        || whole.find_first_not_of("0123456789") != std::string_view::npos
        || fraction.find_first_not_of("0123456789") != std::string_view::npos || whole.size() > 15)
        refuse();
    constexpr uint64_t kDay = uint64_t(86400) * 1'000'000'000'000;
    uint64_t factor = 1;
    for (int i = 0; i < unit->Exponent; ++i)
        factor *= 10;
    uint64_t units = 0;
    for (const char c : whole)
        units = units * 10 + uint64_t(c - '0');
    if (units > kDay / factor)
        refuse();
    uint64_t picoseconds = units * factor;
    uint64_t scale = 1;
    for (int i = 0; i < unit->Exponent - int(fraction.size()); ++i)
        scale *= 10;
    uint64_t part = 0;
    for (const char c : fraction)
        part = part * 10 + uint64_t(c - '0');
    picoseconds += part * scale;
    if (picoseconds > kDay)
        refuse();
    return picoseconds;
}

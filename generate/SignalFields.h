// SPDX-License-Identifier: MIT
// The value of a protocol signal's option, "LINES:KEY=VALUE,...": the bits
// of its lines (in the order the kind names them), then its settings. A
// payload comes as hex= (two hex digits a byte), text= (the rest of the
// value, commas included: it comes last) or file=PATH (the file's bytes).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One object per option; any thread. Every refusal throws GenerateError
// that begins with the option as given ("--uart 0:baud=x: ...").
class SignalFields {
public:
    // `lines` names the lines in order ("SCLK", "MOSI", "CS"); the first
    // `required` of them must be given. `keys` are the settings it takes
    // (the payload keys among them where it takes a payload).
    SignalFields(std::string_view option, std::string_view value,
                 std::initializer_list<std::string_view> lines, size_t required,
                 std::initializer_list<std::string_view> keys);

    const std::string& Name() const { return name_; }
    // The port bits of the lines given, in order.
    const std::vector<int>& Lines() const { return lines_; }

    bool Has(std::string_view key) const;
    // The value as given, or nothing when the key is not given.
    std::optional<std::string> Text(std::string_view key) const;
    // A whole number least..most (decimal or 0x hex); `fallback` when the
    // key is not given, refused when there is none.
    uint64_t Number(std::string_view key, uint64_t least, uint64_t most,
                    std::optional<uint64_t> fallback = std::nullopt) const;
    // One of `choices`, or `fallback` when not given.
    std::string Choice(std::string_view key, std::initializer_list<std::string_view> choices,
                       std::string_view fallback) const;
    // Hex digits, two a byte, as given to `key` (for an address or bytes
    // that are not the payload), or nothing when the key is not given.
    std::optional<std::vector<uint8_t>> HexBytes(std::string_view key) const;
    // The payload from hex=, text= or file= (exactly one of those given).
    std::vector<uint8_t> Payload() const;
    // A time as "1.5ms", "20us", "100ns", "2s", in whole picoseconds (up to
    // a day); nothing when not given.
    std::optional<uint64_t> Picoseconds(std::string_view key) const;

    [[noreturn]] void Fail(const std::string& why) const;

private:
    const std::string* Find(std::string_view key) const;

    std::string name_;
    std::vector<int> lines_;
    std::map<std::string, std::string, std::less<>> values_;
};

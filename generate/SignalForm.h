// SPDX-License-Identifier: MIT
// What a signal of each kind takes, described once for an editor of a
// port: its fields in the order its option gives them, each field's type,
// range, choices, default and whether it is required. The description is
// held to the parsers by the tests (every key described is one the parser
// takes, and the parser takes no other), so an editor built from it writes
// exactly what ParseSignal reads.
#pragma once

#include "generate/Kinds.h"

#include <cstdint>
#include <string_view>
#include <vector>

enum class FieldType {
    Lines,   // a protocol's lines, one bit each: "SCLK,MOSI,CS" as "1,2,3"
    Bit,     // one bit 0 to 15
    Bits,    // a bit N or a group N-M, low to high
    Number,  // a whole number Least..Most
    Choice,  // one of Choices
    Time,    // "20us", "1.5ms"
    Hex,     // hex digits, two a byte
    Text,    // text as it is (UTF-8)
    Path,    // a file's path
    Binary,  // the digits 0 and 1 ("0110")
    Percent, // "25%", up to three decimals
    Payload, // one of Alternatives, each a key of its own
};

// One of a payload's keys ("hex", "text", "file") and what it holds.
struct PayloadAlternative {
    std::string_view Key;
    FieldType Type = FieldType::Hex;
};

struct FieldForm {
    // The key of a protocol's setting ("baud"); for the fields a kind gives
    // by their place (clock, counter, ...) the name its help uses ("DIV");
    // "lines" for a protocol's lines, "payload" for its payload.
    std::string_view Name;
    FieldType Type = FieldType::Text;
    bool Required = false;
    // A new row's value. Lines: the bits joined by ",". Payload: the text
    // of the alternative InitialAlternative.
    std::string_view Initial;
    // The value the parser takes when the field is left out ("" for none):
    // a value equal to it is left out of the option.
    std::string_view Fallback;
    std::string_view Unit;                        // Number's ("Hz", "words")
    uint64_t Least = 0, Most = 0;                 // Number's range
    std::vector<std::string_view> Choices;        // Choice's
    std::vector<std::string_view> LineNames;      // Lines': in order
    size_t RequiredLines = 0;                     // Lines': the first ones
    std::vector<PayloadAlternative> Alternatives; // Payload's
    size_t InitialAlternative = 0;
};

struct KindForm {
    ::Kind Kind = Kind::Constant;
    std::string_view Title; // "UART", "Clock"
    // A protocol given in time: its option is LINES:KEY=VALUE,... and it
    // needs a rate; the others give their fields by place, between colons.
    bool Timed = false;
    std::vector<FieldForm> Fields;
};

// Any thread. The form of each kind of kSignalKinds (and of nothing else:
// a whole-word kind gets the constant's).
const KindForm& FormOf(Kind kind);

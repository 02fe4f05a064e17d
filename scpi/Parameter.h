// SPDX-License-Identifier: MIT
// The program data of IEEE 488.2 that a command's parameters may be, as the
// parser read them: each kind its own value type, the client's spelling
// kept where a later step interprets it (a suffix, character data).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace scpi {

// A decimal numeric ("1", "-2.5e3", ".5") with its suffix as written
// ("kHz", "MHZ", "%"), empty when there is none.
struct DecimalNumber {
    double Value = 0;
    std::string Suffix;
    bool operator==(const DecimalNumber&) const = default;
};

// A non-decimal numeric: "#H1F", "#B101", "#Q17".
struct NonDecimalNumber {
    uint64_t Value = 0;
    bool operator==(const NonDecimalNumber&) const = default;
};

// Character data as written ("ON", "INFinite", "max").
struct CharacterData {
    std::string Text;
    bool operator==(const CharacterData&) const = default;
};

// A string's bytes, quotes taken off and doubled quotes made single: any
// byte, NUL and LF included.
struct StringData {
    std::string Text;
    bool operator==(const StringData&) const = default;
};

// A block's bytes, definite ("#15hello") or indefinite ("#0" to the end of
// the message).
struct BlockData {
    std::string Bytes;
    bool operator==(const BlockData&) const = default;
};

using Parameter =
    std::variant<DecimalNumber, NonDecimalNumber, CharacterData, StringData, BlockData>;

} // namespace scpi

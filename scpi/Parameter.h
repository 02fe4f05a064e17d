// SPDX-License-Identifier: MIT
// The program data of IEEE 488.2 that a command's parameters may be, as the
// parser read them: each kind its own value type, the client's spelling
// kept where a later step interprets it (a suffix, character data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// Bytes held by a shared string: a block of 64 MiB is read where the
// message holds it rather than copied out of it. Copies share the bytes;
// any thread may read them, as no one changes them.
class SharedBytes {
public:
    SharedBytes() = default;
    // Owns a copy of its own.
    SharedBytes(std::string bytes)
        : owner_(std::make_shared<const std::string>(std::move(bytes))), view_(*owner_)
    {
    }
    SharedBytes(const char* bytes) : SharedBytes(std::string(bytes)) {}
    // `view` lies within *owner, which it keeps.
    SharedBytes(std::shared_ptr<const std::string> owner, std::string_view view)
        : owner_(std::move(owner)), view_(view)
    {
    }
    operator std::string_view() const { return view_; }
    std::string_view View() const { return view_; }
    size_t size() const { return view_.size(); }
    friend bool operator==(const SharedBytes& a, const SharedBytes& b)
    {
        return a.view_ == b.view_;
    }

private:
    std::shared_ptr<const std::string> owner_;
    std::string_view view_;
};

// A block's bytes, definite ("#15hello") or indefinite ("#0" to the end of
// the message).
struct BlockData {
    SharedBytes Bytes;
    bool operator==(const BlockData&) const = default;
};

using Parameter =
    std::variant<DecimalNumber, NonDecimalNumber, CharacterData, StringData, BlockData>;

} // namespace scpi

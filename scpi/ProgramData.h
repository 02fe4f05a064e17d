// SPDX-License-Identifier: MIT
// The lexical pieces of a program message that the parser and the message
// reader share, and the reading of one parameter (IEEE 488.2 §7.7).
#pragma once

#include "scpi/Error.h"
#include "scpi/Parameter.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace scpi {

// The longest mnemonic, suffix or character data (IEEE 488.2: 12).
inline constexpr size_t MostMnemonicCharacters = 12;

// Any thread. IEEE 488.2's white space: every byte up to the space but LF.
inline bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20 && c != '\n';
}

inline bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A mnemonic's characters after its first letter.
inline bool IsMnemonicCharacter(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '_';
}

// Any thread: `text` with its ASCII letters in upper case, as mnemonics
// and character data are compared.
std::string UpperCase(std::string_view text);

// Any thread: moves `at` past the blanks of `text` there.
void SkipBlanks(std::string_view text, size_t& at);

// Any thread: the parameter that starts at text[at], `at` moved past it
// (not past the blanks after it), or why none starts there. A block is a
// view of `text` when `owner` holds it (`text` lying within *owner), a copy
// otherwise.
std::variant<Parameter, Error>
ReadParameter(std::string_view text, size_t& at,
              const std::shared_ptr<const std::string>& owner = nullptr);

} // namespace scpi

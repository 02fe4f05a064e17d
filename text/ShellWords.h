// SPDX-License-Identifier: MIT
// Words written as a line for a POSIX shell, so that the shell reads the
// same words back: a command line put on the clipboard.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Any thread. `word` as it is when the shell reads it unchanged (letters,
// digits and the marks a shell gives no meaning: - _ . , : / = + @ %), else
// in single quotes, each quote in it written '\''. The empty word is ''.
std::string ShellQuoted(std::string_view word);
// Any thread. The words quoted where needed, a blank between them.
std::string ShellLine(std::span<const std::string> words);

// SPDX-License-Identifier: MIT
#include "text/ShellWords.h"

namespace {

// No shell treats these specially anywhere in a word; "=" and "%" only at a
// word's start in some shells' rare cases (an assignment needs a name
// before it, and "%" is a job only as the command), not in an argument.
bool Plain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || std::string_view("-_.,:/=+@%").find(c) != std::string_view::npos;
}

} // namespace

std::string ShellQuoted(std::string_view word)
{
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && Plain(c);
    if (plain)
        return std::string(word);
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ShellLine(std::span<const std::string> words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + ShellQuoted(word);
    return line;
}

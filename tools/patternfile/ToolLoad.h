// SPDX-License-Identifier: MIT
// Loading a pattern file for a subcommand, exactly as the window loads it,
// and reporting a failure with the window's own words.
#pragma once

#include "pattern/Pattern.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

struct LoadedPattern {
    PatternTable Words;
    size_t Lines = 0;
};

// The loader's message as the window shows it: with a full stop appended
// unless it already ends in one (or another character sorting before it).
std::string WindowText(const std::string& message);

// Latin-1 bytes as UTF-8: the file is read one byte one character, so a
// message quoting a line shows its bytes as the window shows them.
std::string Latin1ToUtf8(const std::string& bytes);

// The file's words and lines; or nothing, after writing the error to `err`
// as "FILE:LINE: MESSAGE" with the failing line (the line's text in UTF-8),
// or as the bare message when the file could not be read at all.
std::optional<LoadedPattern> LoadForTool(const std::string& fileName, std::ostream& err);

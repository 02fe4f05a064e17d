// SPDX-License-Identifier: MIT
// Loading a pattern file for a subcommand, exactly as the window loads it,
// and reporting a failure with the window's own words.
#pragma once

#include "pattern/RunTable.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

struct LoadedPattern {
    RunTable Words;
    size_t Lines = 0;
};

// The loader's message as the window shows it: with a full stop appended
// unless it already ends in one (or another character sorting before it).
std::string WindowText(const std::string& message);

// Any thread: the window's text, in UTF-8, for a load that failed with
// `message` after reading `lines` lines: a failing line's message quotes the
// file's bytes, one byte one character; without a line it names the file as
// given, whose bytes stay as they are.
std::string LoadFailureText(const std::string& message, size_t lines);

// Why a pattern that loads into no words is refused: the window loads it
// without complaint but cannot start a run on it.
inline constexpr const char* kEmptyPatternText =
    "the pattern table is empty, so the window cannot start a run.";

// Latin-1 bytes as UTF-8: the file is read one byte one character, so a
// message quoting a line shows its bytes as the window shows them.
std::string Latin1ToUtf8(const std::string& bytes);

// Any thread: why a file the loader refused with "Cannot open file" cannot
// be loaded, as a sentence fragment: "No such file or directory", "Is a
// directory", "Permission denied", "Not a regular file", "Locked by another
// program", or "Cannot be read" when it opens but a read failed.
std::string CannotOpenReason(const std::string& fileName);

// Any thread. The file's words and lines; or nothing, after writing the
// error to `err` as "PROGRAM: FILE:LINE: MESSAGE" with the failing line (the
// line's text in UTF-8), or as "PROGRAM: MESSAGE" when the file could not be
// read at all, followed by the reason when it could not be opened:
// "ddspattern: Cannot open file DDS.txt. (No such file or directory)". The
// file's name and text are written with their control characters escaped
// (Printable); the message is otherwise the window's, word for word.
std::optional<LoadedPattern> LoadForTool(const std::string& fileName, std::string_view program,
                                         std::ostream& err);

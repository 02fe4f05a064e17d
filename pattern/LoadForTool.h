// SPDX-License-Identifier: MIT
// Loading a pattern file for a tool (ddspattern, ddsstream, the Python
// module), exactly as the window loads it, and reporting a failure with the
// window's own words.
#pragma once

#include "pattern/PatternError.h"
#include "pattern/ReadProgress.h"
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

// Any thread: the window's text, in UTF-8, for a load that failed: the
// loader's message with its full stop; a failing line's message quotes the
// file's bytes, one byte one character, and without a line it names the
// file as given, whose bytes stay as they are.
std::string LoadFailureText(const PatternError& error);

// Why a pattern that loads into no words is refused: the window loads it
// without complaint but cannot start a run on it.
inline constexpr const char* kEmptyPatternText =
    "the pattern table is empty, so the window cannot start a run.";

// Latin-1 bytes as UTF-8: the file is read one byte one character, so a
// message quoting a line shows its bytes as the window shows them.
std::string Latin1ToUtf8(const std::string& bytes);

// Any thread. The file's words and lines; or nothing, after writing the
// error to `err` as "PROGRAM: FILE:LINE: MESSAGE" with the failing line (the
// line's text in UTF-8), or as "PROGRAM: MESSAGE" when the file could not be
// read at all, followed by the reason when it could not be opened:
// "ddspattern: Cannot open file DDS.txt. (No such file or directory)". The
// file's name and text are written with their control characters escaped
// (Printable); the message is otherwise the window's, word for word.
// Watched by `progress`, as LoadPattern is; a cancel throws ReadCancelled
// and writes nothing.
std::optional<LoadedPattern> LoadForTool(const std::string& fileName, std::string_view program,
                                         std::ostream& err, ReadProgress* progress = nullptr);

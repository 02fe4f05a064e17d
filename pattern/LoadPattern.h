// SPDX-License-Identifier: MIT
// Loader of the pattern file ("DDS.txt").
//
// One line per entry: the first four characters are the word in hex (1 to 4
// digits; the whole line if shorter); the first lower-case 'x' anywhere in
// the line starts the repeat count (a signed 32-bit integer, 1 when there is
// no 'x'); text between the fourth character and the 'x' is ignored. A
// negative count drops that many words from the end.
//
// Errors throw PatternError. The table is filled in place, line by line, so
// after an error it holds what the lines before the failing one produced.
//
// Every load comes in two forms with the same rules and messages: into a
// RunTable, one run per line at most, so that time and memory follow the
// file's lines; and into a PatternTable written out word by word, for tools
// that want every word. Any thread, each on its own table.
#pragma once

#include "pattern/Pattern.h"
#include "pattern/RunTable.h"

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

// The two tables a file loads into.
template <typename Table>
concept LoadableTable = std::same_as<Table, RunTable> || std::same_as<Table, PatternTable>;

// Builds the table from the file's bytes: the text ends at the first NUL;
// lines end at CR LF, LF or CR. The lines act on the table's end, so an
// empty table (as start-up passes) ends up holding exactly the file's words.
// Counts into `lines` the lines it read, the failing one included: after an
// error it is the failing line's number (from 1), or 0 when no line was
// read. Tools that check a file report the failing line this way.
template <LoadableTable Table>
void LoadPatternText(std::string_view bytes, Table& table, size_t& lines);

class ReadProgress;

// Reads the file whole and loads it with LoadPatternText. The file is opened
// read-only under a shared advisory lock (a writer holding an exclusive one
// keeps the loader out; Linux enforces no share modes beyond that). Throws
// "Cannot open file <fileName>" when it is missing, not a regular file,
// unreadable or locked, and "Out of memory" when its bytes do not fit.
// `lines` as for LoadPatternText, 0 also when the file could not be opened
// or read. Watched by `progress` (a window's worker thread), it reports the
// file's size and the bytes loaded, from the read's end on, and throws
// ReadCancelled at a cancel, seen between parts of the read and every few
// hundred KiB of lines; the table then holds what the lines before left, as
// after an error. Unwatched, the load is the same as without the hook.
template <LoadableTable Table>
void LoadPattern(const std::string& fileName, Table& table, size_t& lines,
                 ReadProgress* progress = nullptr);

// The same loads without the line count.
template <LoadableTable Table>
void LoadPatternText(std::string_view bytes, Table& table)
{
    size_t lines = 0;
    LoadPatternText(bytes, table, lines);
}

template <LoadableTable Table>
void LoadPattern(const std::string& fileName, Table& table)
{
    size_t lines = 0;
    LoadPattern(fileName, table, lines);
}

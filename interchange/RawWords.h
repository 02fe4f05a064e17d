// SPDX-License-Identifier: MIT
// Raw words: the table as 16-bit words, two bytes each, little-endian
// unless asked otherwise; what "ddspattern expand --raw" writes.
#pragma once

#include "interchange/TableLimit.h"
#include "pattern/RunTable.h"

#include <iosfwd>
#include <span>

// Any thread. Reads in blocks; throws FormatError (the byte offset as the
// column, from 1; line 0) for an odd number of bytes or an input too long.
RunTable ReadRawWords(std::istream& in, bool bigEndian);

// Any thread.
void WriteRawWords(std::span<const WordRun> runs, bool bigEndian, std::ostream& out);

// SPDX-License-Identifier: MIT
// Writes a table as CSV: a header "word,D0,...,D15", then one row a word,
// the word in hexadecimal ("0x8000") and its bits as 0 or 1, so that logic
// analyser software imports the bit columns and ReadCsv the table.
#pragma once

#include "pattern/WordRun.h"

#include <iosfwd>
#include <span>

// Any thread.
void WriteCsv(std::span<const WordRun> runs, std::ostream& out);

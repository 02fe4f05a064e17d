// SPDX-License-Identifier: MIT
// Reads a CSV table of words: a header row of column names, then one row a
// sample. The word is either one column (decimal, or hexadecimal after 0x)
// or one column per bit (0 or 1); an optional column repeats each row.
// Fields are separated by commas; blanks around a field and double quotes
// around it are dropped. Read line by line: only the table and one line
// are kept, a line within kCsvMostLineBytes.
#pragma once

#include "interchange/BitMap.h"
#include "interchange/TableLimit.h"
#include "pattern/RunTable.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct CsvOptions {
    std::optional<std::string> Column; // the word column
    std::vector<BitMapEntry> Map;      // bit columns: NAME=BIT
    std::optional<std::string> Repeat; // the repeat count column
};

// The longest line a file may have, its newline left out.
inline constexpr size_t kCsvMostLineBytes = size_t{1} << 20;

// Without --column or --map: the columns D0 to D15 that the header has as
// bits, or else the only column besides the repeat column as the word.
// Any thread. Throws FormatError with the line and the column (the
// character in the line, from 1) of the field at fault.
RunTable ReadCsv(std::istream& in, const CsvOptions& options);

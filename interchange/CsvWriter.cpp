// SPDX-License-Identifier: MIT
#include "interchange/CsvWriter.h"

#include <cstdio>
#include <ostream>

// Writes the header, then formats each run's row once and repeats it Count times.
void WriteCsv(std::span<const WordRun> runs, std::ostream& out)
{
    out << "word";
    for (int bit = 0; bit < 16; ++bit)
        out << ",D" << bit;
    out << '\n';
    for (const WordRun& run : runs) {
        // Six characters for the word, 32 for the bits and the line end take 39 of the 42 bytes.
        char row[8 + 32 + 2];
        int length = std::snprintf(row, sizeof row, "0x%04X", unsigned{run.Word});
        for (int bit = 0; bit < 16; ++bit) {
            row[length++] = ',';
            row[length++] = (run.Word >> bit) & 1 ? '1' : '0';
        }
        row[length++] = '\n';
        for (uint32_t i = 0; i < run.Count; ++i)
            out.write(row, length);
    }
}

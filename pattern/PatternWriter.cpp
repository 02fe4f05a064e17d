// SPDX-License-Identifier: MIT
#include "pattern/PatternWriter.h"

#include <charconv>
#include <ostream>
#include <sstream>

namespace {

// Builds the whole line in a local buffer and hands it to the stream in one write: word 0x00FF
// with count 3 becomes "00FFx3" and LF.
void WriteLine(uint16_t word, size_t count, std::ostream& out)
{
    // Formatted by hand: a composed table writes up to 2^30 lines.
    static constexpr char kHex[] = "0123456789ABCDEF";
    // "FFFFx1073741823\n" fits.
    char line[24] = {kHex[word >> 12], kHex[(word >> 8) & 0xF], kHex[(word >> 4) & 0xF],
                     kHex[word & 0xF]};
    char* end = line + 4;
    if (count != 1) {
        *end++ = 'x';
        // The bound keeps the last byte free for the LF; 18 digits fit before it, and a count
        // below 2^30 takes at most 10.
        end = std::to_chars(end, line + sizeof line - 1, count).ptr;
    }
    *end++ = '\n';
    out.write(line, end - line);
}

} // namespace

void WritePattern(const PatternTable& table, std::ostream& out)
{
    for (size_t i = 0; i < table.size();) {
        size_t run = 1;
        // The bounds test comes first, so the last run stops at the table's end without reading
        // past it.
        while (i + run < table.size() && table[i + run] == table[i])
            ++run;
        WriteLine(table[i], run, out);
        i += run;
    }
}

void WritePattern(std::span<const WordRun> runs, std::ostream& out)
{
    for (size_t i = 0; i < runs.size();) {
        size_t count = 0;
        size_t next = i;
        // Runs {0x8000, 2} and {0x8000, 3} add up to one line, "8000x5".
        for (; next < runs.size() && runs[next].Word == runs[i].Word; ++next)
            count += runs[next].Count;
        // Runs of count 0 hold no words, so a group summing to 0 gets no line.
        if (count > 0)
            WriteLine(runs[i].Word, count, out);
        i = next;
    }
}

std::string PatternText(std::span<const WordRun> runs)
{
    std::ostringstream text;
    WritePattern(runs, text);
    return text.str();
}

std::string PatternText(const PatternTable& table)
{
    std::ostringstream text;
    WritePattern(table, text);
    return text.str();
}

// SPDX-License-Identifier: MIT
#include "tools/waveforms/PatternWriter.h"

#include <cstdio>
#include <ostream>
#include <sstream>

namespace {

// Writes a pattern as text, from a full table or from a list of runs. Both forms of WritePattern
// find stretches of equal neighbouring words and pass each to one line writer, and PatternText
// collects the same output in a string.
void WriteLine(uint16_t word, size_t count, std::ostream& out)
{
    // "FFFFx1073741823\n" and its terminator fit.
    char line[24];
    const int length = count == 1
                           ? std::snprintf(line, sizeof line, "%04X\n", unsigned{word})
                           : std::snprintf(line, sizeof line, "%04Xx%zu\n", unsigned{word}, count);
    out.write(line, length);
}

} // namespace

void WritePattern(const PatternTable& table, std::ostream& out)
{
    for (size_t i = 0; i < table.size();) {
        size_t run = 1;
        // The bound is tested first, so the last run stops at the table's end.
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
        for (; next < runs.size() && runs[next].Word == runs[i].Word; ++next)
            count += runs[next].Count;
        // Runs may have a count of 0; without this test such a group would be written as a line
        // ending in "x0".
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

// SPDX-License-Identifier: MIT
#include "tools/waveforms/PatternWriter.h"

#include <cstdio>
#include <ostream>
#include <sstream>

void WritePattern(const PatternTable& table, std::ostream& out)
{
    // "FFFFx1073741823\n" and its terminator fit.
    char line[24];
    for (size_t i = 0; i < table.size();) {
        size_t run = 1;
        while (i + run < table.size() && table[i + run] == table[i])
            ++run;
        const int length =
            run == 1 ? std::snprintf(line, sizeof line, "%04X\n", unsigned{table[i]})
                     : std::snprintf(line, sizeof line, "%04Xx%zu\n", unsigned{table[i]}, run);
        out.write(line, length);
        i += run;
    }
}

std::string PatternText(const PatternTable& table)
{
    std::ostringstream text;
    WritePattern(table, text);
    return text.str();
}

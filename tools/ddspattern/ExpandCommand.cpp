// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "patternfile/ToolLoad.h"

#include <cstdio>
#include <ostream>

namespace {

void WriteHex(const PatternTable& words, std::ostream& out)
{
    char line[8];
    for (const uint16_t word : words)
        out.write(line, std::snprintf(line, sizeof line, "%04X\n", unsigned{word}));
}

void WriteRaw(const PatternTable& words, std::ostream& out)
{
    for (const uint16_t word : words) {
        const char bytes[2] = {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
        out.write(bytes, 2);
    }
}

int RunExpand(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    arguments.ExpectOperands({"FILE"});
    const auto loaded = LoadForTool(arguments.Operands()[0], "ddspattern", err);
    if (!loaded)
        return kExitFailed;
    if (arguments.Has("--raw"))
        WriteRaw(loaded->Words, out);
    else
        WriteHex(loaded->Words, out);
    out.flush();
    return out ? kExitDone : kExitFailed;
}

} // namespace

const Command& ExpandCommand()
{
    static const Command command{
        "expand",
        "expand [--raw] FILE",
        "Writes the words FILE loads into, in table order, to standard output.",
        "Options:\n"
        "  --raw   the words as 16-bit little-endian binary, two bytes a word,\n"
        "          instead of one upper-case hexadecimal word a line\n"
        "\n"
        "A file that does not load is reported as 'ddspattern check' reports it.\n",
        {{"--raw"}},
        RunExpand,
    };
    return command;
}

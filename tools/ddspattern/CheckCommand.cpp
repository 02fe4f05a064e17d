// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "tools/patternfile/ToolLoad.h"

#include <ostream>

namespace {

std::string Counted(size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

int RunCheck(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    arguments.ExpectOperands({"FILE"});
    const std::string& file = arguments.Operands()[0];
    const auto loaded = LoadForTool(file, err);
    if (!loaded)
        return kExitFailed;
    out << file << ": " << Counted(loaded->Lines, "line") << ", "
        << Counted(loaded->Words.size(), "word") << '\n';
    // The window loads an empty table without complaint but cannot run it.
    if (loaded->Words.empty()) {
        err << file << ": the pattern table is empty, so the window cannot start a run.\n";
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace

const Command& CheckCommand()
{
    static const Command command{
        "check",
        "check FILE",
        "Loads FILE as the window loads DDS.txt and counts its lines and words.",
        "Prints 'FILE: N lines, M words' when the file loads. Otherwise prints the\n"
        "error the window would show, after the number of the line that failed\n"
        "('FILE:LINE: MESSAGE'), and exits with status 1; so does a file that\n"
        "loads into no words, since the window cannot run an empty table.\n",
        {},
        RunCheck,
    };
    return command;
}

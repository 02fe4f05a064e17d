// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "pattern/LoadForTool.h"
#include "text/Printable.h"

#include <ostream>

namespace {

// Loads one pattern file, reports how many lines and words it holds, and turns the outcome into an
// exit status. RunCheck takes the file name from the operands, loads it through LoadForTool and
// prints the counts through Counted. A file that loads into an empty table still gets its counts
// on `out`, but then a complaint on `err` and the failure status.
std::string Counted(size_t count, const char* noun)
{
    // Zero takes the plural as well: "0 words", "1 word", "2 words".
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

int RunCheck(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    arguments.ExpectOperands({"FILE"});
    const std::string& file = arguments.Operands()[0];
    const auto loaded = LoadForTool(file, "ddspattern", err);
    // LoadForTool was given `err`, so nothing more is printed here.
    if (!loaded)
        return kExitFailed;
    out << Printable(file) << ": " << Counted(loaded->Lines, "line") << ", "
        << Counted(loaded->Words.size(), "word") << '\n';
    // The window loads an empty table without complaint but cannot run it.
    if (loaded->Words.empty()) {
        err << "ddspattern: " << Printable(file) << ": " << kEmptyPatternText << '\n';
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace

const Command& CheckCommand()
{
    // Built once, on the first call, so the reference returned stays good until the program ends.
    static const Command command{
        "check",
        "check FILE",
        "Loads FILE as the window loads DDS.txt and counts its lines and words.",
        "Prints 'FILE: N lines, M words' when the file loads. Otherwise prints the\n"
        "error the window would show, after the number of the line that failed\n"
        "('ddspattern: FILE:LINE: MESSAGE'), and exits with status 1; so does a\n"
        "file that loads into no words, since the window cannot run an empty\n"
        "table. A file that cannot be opened gets the reason after the window's\n"
        "message: 'ddspattern: Cannot open file FILE. (No such file or directory)'.\n"
        "Control characters of the file's lines and name are shown escaped:\n"
        "ESC as \\x1b, U+009B as \\u009b.\n",
        {},
        RunCheck,
    };
    return command;
}

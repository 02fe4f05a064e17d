// ddsstream: streams a pattern file to a board without a window and reports
// how fast the host fed it.
#include "tools/ddsstream/RunDdsStream.h"

#include <clocale>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The user's decimal symbol, as the window takes it: a full stop unless the
// locale gives one plain character. The program itself then stays in the C
// locale, so that numbers on the command line and in JSON read the same
// everywhere.
char UserDecimalSeparator()
{
    char separator = '.';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const char* point = std::localeconv()->decimal_point;
        if (point[0] > ' ' && point[0] < 127 && point[1] == '\0')
            separator = point[0];
    }
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

} // namespace

int main(int argc, char* argv[])
{
    // A reader that goes away (`ddsstream --json | head`) must not kill the
    // program in the middle of a run: the write fails instead, and the run
    // stops with the board's stop sequence.
    std::signal(SIGPIPE, SIG_IGN);
    const char separator = UserDecimalSeparator();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunDdsStream(args, std::cout, std::cerr, separator);
}

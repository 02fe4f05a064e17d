// SPDX-License-Identifier: MIT
// ddsstream: streams a pattern file to a board without a window and reports
// how fast the host fed it.
#include "app/readout/FormatG8.h"
#include "tools/ddsstream/RunDdsStream.h"

#include <clocale>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The user's decimal symbol, as the window takes it (DecimalSymbol). The
// program itself then stays in the C locale, so that numbers on the command
// line and in JSON read the same everywhere.
std::string UserDecimalSeparator()
{
    std::string separator = ".";
    if (std::setlocale(LC_ALL, "") != nullptr)
        separator = DecimalSymbol(std::localeconv()->decimal_point);
    std::setlocale(LC_ALL, "C");
    return separator;
}

} // namespace

int main(int argc, char* argv[])
{
    // A reader that goes away (`ddsstream --json | head`) must not kill the
    // program in the middle of a run: the write fails instead, and the run
    // stops with the board's stop sequence.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string separator = UserDecimalSeparator();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunDdsStream(args, std::cout, std::cerr, separator);
}

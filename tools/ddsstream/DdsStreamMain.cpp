// SPDX-License-Identifier: MIT
#include "tools/ddsstream/DdsStreamMain.h"

#include "text/FormatG8.h"
#include "platform/DescriptorOutput.h"
#include "platform/StandardStreams.h"
#include "tools/ddsstream/ExitStatus.h"
#include "tools/ddsstream/RunDdsStream.h"

#include <clocale>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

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

int DdsStreamMain(int argc, char* argv[])
{
    if (!platform::StandardStreamsOpen("ddsstream"))
        return ExitOutput;
    // A reader that goes away (`ddsstream --json | head`) must not kill the
    // program in the middle of a run: the write fails instead, and the run
    // stops with the board's stop sequence.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string separator = UserDecimalSeparator();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The report through a buffer that keeps the reason of a failed write.
    platform::DescriptorBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    return RunDdsStream(args, out, std::cerr, separator);
}

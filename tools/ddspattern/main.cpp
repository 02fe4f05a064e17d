// SPDX-License-Identifier: MIT
// ddspattern: makes, checks, expands and previews pattern files for ddsgen.
#include "platform/DescriptorOutput.h"
#include "platform/StandardStreams.h"
#include "tools/ddspattern/Commands.h"

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char* argv[])
{
    // A closed standard output would go to the first file `make` opens.
    if (!platform::StandardStreamsOpen("ddspattern"))
        return kExitFailed;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Standard output through a buffer that keeps the reason of a failed write.
    platform::DescriptorBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    return RunDdsPattern(args, out, std::cerr);
}

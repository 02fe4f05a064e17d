// SPDX-License-Identifier: MIT
// ddspattern: makes, checks, expands and previews pattern files for ddsgen.
#include "tools/ddspattern/Commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunDdsPattern(args, std::cout, std::cerr);
}

// SPDX-License-Identifier: MIT
// What the ddspattern tests share: a temporary folder for files, and a run
// of the program's command line in-process.
#pragma once

#include "pattern/Pattern.h"
#include "tests/support/TemporaryFolder.h"

#include <string>
#include <vector>

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// ddspattern with these arguments (after the program's name).
RunResult RunTool(const std::vector<std::string>& args);

// How many runs of equal words the table holds.
size_t CountRuns(const PatternTable& words);

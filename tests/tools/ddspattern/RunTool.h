// SPDX-License-Identifier: MIT
// ddspattern's command line run in-process, for the tests of every folder
// that reach their code through it, with the scratch folder they write in.
#pragma once

#include "tests/support/RunResult.h"
#include "tests/support/TemporaryFolder.h"

#include <string>
#include <vector>

// ddspattern with these arguments (after the program's name).
RunResult RunTool(const std::vector<std::string>& args);

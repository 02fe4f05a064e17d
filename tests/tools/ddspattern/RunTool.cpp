// SPDX-License-Identifier: MIT
#include "tests/tools/ddspattern/RunTool.h"

#include "tools/ddspattern/Commands.h"

#include <sstream>

// Runs the ddspattern command in-process with string streams for its output, and returns its
// status with both texts.
RunResult RunTool(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.Status = RunDdsPattern(args, out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

// SPDX-License-Identifier: MIT
#include "ToolsTestSupport.h"

#include "tools/ddspattern/Commands.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs a ddspattern command line in-process, keeping its status and both output streams, and
// counts a table's runs.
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

size_t CountRuns(const PatternTable& words)
{
    size_t runs = 0;
    // The first word opens a run without a look at words[i - 1]; A A B A gives 3.
    for (size_t i = 0; i < words.size(); ++i)
        if (i == 0 || words[i] != words[i - 1])
            ++runs;
    return runs;
}

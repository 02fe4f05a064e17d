// SPDX-License-Identifier: MIT
#include "tests/generate/ComposeRefusal.h"

#include "tests/tools/ddspattern/RunTool.h"

std::string ComposeRefusal(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"compose"};
    all.insert(all.end(), args.begin(), args.end());
    const RunResult result = RunTool(all);
    EXPECT_EQ(result.Status, 2) << result.Err;
    // Without a newline in the error text, find gives npos and substr then returns the whole text,
    // so empty output gives an empty string.
    return result.Err.substr(0, result.Err.find('\n'));
}

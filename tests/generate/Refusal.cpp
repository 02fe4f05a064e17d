// SPDX-License-Identifier: MIT
#include "tests/generate/Refusal.h"

#include "tests/tools/ddspattern/RunTool.h"

// Runs compose with the row's arguments and compares only the first line of standard error, up to
// its newline, so lines after it don't affect the result.
TEST_P(ProtocolRefusalTest, SaysWhy)
{
    std::vector<std::string> command{"compose"};
    command.insert(command.end(), GetParam().Args.begin(), GetParam().Args.end());
    const RunResult result = RunTool(command);
    EXPECT_EQ(result.Status, 2) << result.Err;
    EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), "ddspattern: " + GetParam().Message);
}

std::string RefusalName(const testing::TestParamInfo<Refusal>& info)
{
    return info.param.Name;
}

// SPDX-License-Identifier: MIT
#include "tests/generate/SignalRefusal.h"

#include "tests/tools/ddspattern/RunTool.h"

// Runs compose with each case's arguments and checks the exit status and the first line of
// standard error; cases print and are named by Name.
void PrintTo(const SignalRefusal& refusal, std::ostream* os)
{
    *os << refusal.Name;
}

std::string SignalRefusalName(const testing::TestParamInfo<SignalRefusal>& info)
{
    return info.param.Name;
}

TEST_P(SignalRefusalTest, SaysWhyWithStatusTwo)
{
    std::vector<std::string> args{"compose"};
    args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
    const RunResult result = RunTool(args);
    EXPECT_EQ(result.Status, 2);
    // With no newline, find gives npos and substr keeps the whole text.
    EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), "ddspattern: " + GetParam().Message);
}

// SPDX-License-Identifier: MIT
// The refusals of ddspattern compose, a table per signal kind: each case's
// arguments after "compose", and the message it must end with (status 2,
// nothing written). The test itself is in ComposeTest.cpp; each kind's
// file instantiates it with its own cases.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct RefusalCase {
    std::string Name;
    std::vector<std::string> Args; // after "compose"
    std::string Message;
};

inline void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.Name;
}

inline std::string RefusalName(const testing::TestParamInfo<RefusalCase>& info)
{
    return info.param.Name;
}

class ComposeRefusalTest : public testing::TestWithParam<RefusalCase> {};

// Runs compose with `args` (after "compose"), fails the calling test unless
// it exits with status 2, and gives the first line of its standard error:
// for a refusal whose message holds a scratch file's path.
std::string ComposeRefusal(const std::vector<std::string>& args);

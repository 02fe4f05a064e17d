// SPDX-License-Identifier: MIT
// A protocol's refusals checked as a table: compose with the arguments,
// and the one line it refuses them with. Each protocol's test file
// instantiates ProtocolRefusalTest with its own table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Refusal {
    std::string Name; // the test's, a C identifier
    std::vector<std::string> Args;
    std::string Message; // after "ddspattern: "
};

// Its one test: compose refuses the arguments with the usage status, 2,
// and the message as the first line of its standard error.
class ProtocolRefusalTest : public testing::TestWithParam<Refusal> {};

// Any thread: the test's name for a row, its Name.
std::string RefusalName(const testing::TestParamInfo<Refusal>& info);

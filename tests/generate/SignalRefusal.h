// SPDX-License-Identifier: MIT
// A table of compose's refusals of protocol signals, one test a case: each
// file instantiates SignalRefusalTest with its own cases.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct SignalRefusal {
    std::string Name;              // a C identifier, the case's name
    std::vector<std::string> Args; // after "compose"
    std::string Message;           // the first line on standard error, after "ddspattern: "
};

void PrintTo(const SignalRefusal& refusal, std::ostream* os);

class SignalRefusalTest : public testing::TestWithParam<SignalRefusal> {};

// Names the instantiated cases by SignalRefusal::Name.
std::string SignalRefusalName(const testing::TestParamInfo<SignalRefusal>& info);

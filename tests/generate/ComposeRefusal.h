// SPDX-License-Identifier: MIT
// What ddspattern compose says when it refuses its arguments, and a table
// test of a protocol's refusals: each file instantiates ProtocolRefusalTest
// with its own cases.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Runs compose with `args`, fails the calling test unless it exits with
// status 2, and gives the first line of its standard error.
std::string ComposeRefusal(const std::vector<std::string>& args);

struct ProtocolRefusal {
    std::string Name;              // the case's, a C identifier
    std::vector<std::string> Args; // compose's
    std::string Message;           // the first line, after "ddspattern: "
};

void PrintTo(const ProtocolRefusal& refusal, std::ostream* os);
std::string ProtocolRefusalName(const testing::TestParamInfo<ProtocolRefusal>& info);

class ProtocolRefusalTest : public testing::TestWithParam<ProtocolRefusal> {};

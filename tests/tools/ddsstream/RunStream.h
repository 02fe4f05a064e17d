// SPDX-License-Identifier: MIT
// ddsstream run in-process, for the tests: its status and what it wrote.
#pragma once

#include "tests/support/RunResult.h"
#include "tools/ddsstream/RunDdsStream.h"

#include <sstream>
#include <string>
#include <vector>

inline RunResult RunStream(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    RunResult outcome;
    outcome.Status = RunDdsStream(args, out, err);
    outcome.Out = out.str();
    outcome.Err = err.str();
    return outcome;
}

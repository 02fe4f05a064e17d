// SPDX-License-Identifier: MIT
// ddsstream run in-process, for the tests: its status and what it wrote.
#pragma once

#include "tools/ddsstream/RunDdsStream.h"

#include <sstream>
#include <string>
#include <vector>

struct Outcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline Outcome RunStream(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.Status = RunDdsStream(args, out, err);
    outcome.Out = out.str();
    outcome.Err = err.str();
    return outcome;
}

// SPDX-License-Identifier: MIT
// A program run beside the benchmark as a process of its own: what it cost
// (its CPU, from wait4's account of it) and the summary it ended its JSON
// output with.
#pragma once

#include "bench/Figures.h"

#include <string>
#include <vector>

namespace bench {

// Main thread: the path of `name` built beside the benchmark (build/bin).
std::string ProgramBesideThisOne(const std::string& name);

// Main thread: runs `args` (a program and its arguments) to its end with
// its standard output read back; its CPU, wall time and exit status, and
// the figures of the JSON summary its output ends with, when there is one.
StreamProgramFigures RunChildProgram(std::vector<std::string> args);

} // namespace bench

// SPDX-License-Identifier: MIT
// What a program run by a test ended with, whether it ran in-process
// (ddspattern, ddsstream) or as a child process.
#pragma once

#include <string>

struct RunResult {
    int Status = -1; // the exit status; -1 when it did not exit (a signal, no start)
    std::string Out;
    std::string Err;
    long PeakKilobytes = 0; // a measured child's peak resident memory (RunMeasured)
};

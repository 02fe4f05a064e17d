// SPDX-License-Identifier: MIT
// ddsstream's main, shared by the program and the test programs that run it
// with a board made to misbehave.
#pragma once

// Main thread: the whole program, standard streams checked first; returns
// the exit status (tools/ddsstream/ExitStatus.h).
int DdsStreamMain(int argc, char* argv[]);

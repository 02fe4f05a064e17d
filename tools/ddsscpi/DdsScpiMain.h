// SPDX-License-Identifier: MIT
// ddsscpi's main: the options, the sockets to listen on, the server.
#pragma once

// Main thread: the whole program; returns the exit status
// (tools/ddsscpi/ExitStatus.h).
int DdsScpiMain(int argc, char* argv[]);

// SPDX-License-Identifier: MIT
// ddsstream: streams a pattern file to a board without a window and reports
// how fast the host fed it.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

// Main thread: runs the command line after the program's name. Reports go
// to `out`, complaints to `err`; seconds in text use decimalSeparator.
// Returns the exit status (tools/ddsstream/ExitStatus.h).
int RunDdsStream(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                 std::string_view decimalSeparator = ".");

// Main thread: the boards, one line each as the window lists them, or "No
// board found." on `err`; ExitWhole or ExitBoard.
int ListBoards(std::ostream& out, std::ostream& err);

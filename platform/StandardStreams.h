// SPDX-License-Identifier: MIT
// A program started with its standard output or error closed (`>&-`) would
// give descriptor 1 or 2 to the next file it opens, and write its reports
// into that file. This is checked before anything is opened.
#pragma once

#include <string_view>

namespace platform {

// Main thread, before the program opens any file: points a closed standard
// input at /dev/null; when standard output or error is closed, says so
// ("PROGRAM: standard output is closed.") on whichever of the two is open
// and returns false.
bool StandardStreamsOpen(std::string_view program);

// Any thread, after StandardStreamsOpen: true when standard input was
// closed when the program started (it now reads /dev/null), so that a
// program that reads it can say so instead of reading nothing.
bool StandardInputWasClosed();

} // namespace platform

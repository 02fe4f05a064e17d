// SPDX-License-Identifier: MIT
// A message made a sentence, as the window's boxes and the tools show the
// loader's and the library's messages: with a full stop after it, unless it
// already ends in one or in a character that sorts before it (a blank, "!",
// a quote, a closing bracket).
#pragma once

#include <string>

// Any thread: `message` (UTF-8), with a full stop appended unless its last
// byte is '.' or sorts before it.
std::string WithFullStop(std::string message);

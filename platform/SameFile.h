// SPDX-License-Identifier: MIT
// Whether two names are one file, so that a program does not write its
// output over its own input.
#pragma once

#include <string>

namespace platform {

// Any thread. True when `a` and `b` are one file: the same inode under any
// name (a hard or a symbolic link, another spelling of the path), or, for
// a name not there yet, the same name in the same folder. "-" (standard
// input or output) is no file here.
bool SameFile(const std::string& a, const std::string& b);

} // namespace platform

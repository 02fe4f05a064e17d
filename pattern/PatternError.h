// SPDX-License-Identifier: MIT
// The one error type of the pattern loader. Its message is what the user
// sees (the caller appends the full stop), so it is fixed text:
// "Cannot open file <name>", "'<text>' is not a valid integer value",
// "Range check error" or "Out of memory".
#pragma once

#include <stdexcept>

class PatternError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

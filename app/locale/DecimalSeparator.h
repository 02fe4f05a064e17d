// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Main thread: the user's decimal symbol in UTF-8, whatever single character
// it is; a full stop when it is empty or longer.
const std::string& DecimalSeparator();

// SPDX-License-Identifier: MIT
// What every reader of another format says when a file would pass the
// pattern loader's limit (kMostPatternWords), which the readers keep to by
// building their tables with RunTable::TryAppend.
#pragma once

#include "pattern/Pattern.h"

#include <cstdint>
#include <string>

// Any thread: why a table was refused for its length, as every reader says it.
std::string TooLongMessage();

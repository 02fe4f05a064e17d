// SPDX-License-Identifier: MIT
#include "interchange/TableLimit.h"

// Builds the shared refusal text from the limit constant itself.
std::string TooLongMessage()
{
    return "the table would exceed the loader's limit of " + std::to_string(kMostPatternWords)
           + " words";
}

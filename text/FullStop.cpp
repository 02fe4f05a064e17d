// SPDX-License-Identifier: MIT
#include "text/FullStop.h"

std::string WithFullStop(std::string message)
{
    // The empty check comes first, because back() needs a byte.
    if (!message.empty() && message.back() > '.')
        message += '.';
    return message;
}

// SPDX-License-Identifier: MIT
#include "report/readout/GroupDigits.h"

#include <algorithm>

std::string GroupDigits(int32_t GroupSize, std::string_view Text)
{
    // A size of 0 or less would never shorten Text; 1 is the nearest sane size.
    const std::size_t Size = static_cast<std::size_t>(std::max<int32_t>(GroupSize, 1));
    std::string Result;
    while (Text.size() > Size) {
        Result.insert(0, Text.substr(Text.size() - Size));
        Result.insert(0, 1, ' ');
        Text.remove_suffix(Size);
    }
    Result.insert(0, Text);
    return Result;
}

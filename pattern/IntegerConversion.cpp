// SPDX-License-Identifier: MIT
#include "pattern/IntegerConversion.h"

#include "pattern/PatternError.h"

#include <cstddef>
#include <string>

namespace {

// A count field may run to megabytes; quoted whole it would make a message
// box larger than the screen. Every realistic field is far shorter.
constexpr size_t kMaxQuotedLength = 256;

} // namespace

// Out of line so that the inline converters carry no string building.
void ThrowNotInteger(std::string_view text)
{
    std::string quoted(text.substr(0, kMaxQuotedLength));
    if (text.size() > kMaxQuotedLength)
        quoted += "...";
    throw PatternError(PatternFault::NotInteger, "'" + quoted + "' is not a valid integer value");
}

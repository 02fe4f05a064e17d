#include "pattern/IntegerConversion.h"

#include "pattern/PatternError.h"

#include <string>

// Out of line so that the inline converters carry no string building.
void ThrowNotInteger(std::string_view text)
{
    throw PatternError("'" + std::string(text) + "' is not a valid integer value");
}

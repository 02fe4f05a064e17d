#pragma once

#include <string>

// Renders Value the way "%.8g" shows seconds in the read-outs: at most 8
// significant digits, cut from an 18-digit rounding of Value (so an exact
// half at the ninth digit of that 18-digit string goes up), trailing zeros
// dropped; fixed-point for 0.0001 <= value < 1E8, otherwise "d.dddE-5" with
// no '+' and no padding of the exponent. Zero gives "0". DecimalSeparator
// replaces the decimal point; digits are never grouped.
// Value must be finite and not negative.
std::string FormatG8(long double Value, char DecimalSeparator);

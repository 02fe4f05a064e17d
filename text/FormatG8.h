// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Renders Value the way "%.8g" shows seconds in the read-outs: at most 8
// significant digits, cut from an 18-digit rounding of Value (so an exact
// half at the ninth digit of that 18-digit string goes up), trailing zeros
// dropped; fixed-point for 0.0001 <= value < 1E8, otherwise "d.dddE-5" with
// no '+' and no padding of the exponent. Zero gives "0". DecimalSeparator
// (UTF-8, from DecimalSymbol) replaces the decimal point; digits are never
// grouped. Value must be finite and not negative. Any thread may call it.
std::string FormatG8(long double Value, std::string_view DecimalSeparator);

// The decimal separator the read-outs show for the user's decimal symbol
// (UTF-8): the symbol itself when it is exactly one character, whatever
// character that is (U+066B ARABIC DECIMAL SEPARATOR, say); a full stop when
// it is empty, longer or not UTF-8. Any thread may call it.
std::string DecimalSymbol(std::string_view Symbol);

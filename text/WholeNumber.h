// SPDX-License-Identifier: MIT
// A whole number given on a command line, read the same way by every tool:
// decimal digits, leading zeros included ("0100" is one hundred, never
// octal), or hexadecimal digits after "0x" or "0X". Nothing else: no blank,
// no sign, no exponent, no digit groups. The value must lie in a range the
// caller gives; a value too large for 64 bits is out of every range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Any thread: the value of `text`, or nothing when it is not such a number
// or lies outside least..most.
std::optional<uint64_t> WholeNumber(std::string_view text, uint64_t least, uint64_t most);

// Any thread: why `text` was refused, for a message that names the option
// itself: "'0100x' is not a whole number from 0 to 40000". The text is as
// given: the writer of the message escapes it for the terminal.
std::string WholeNumberComplaint(std::string_view text, uint64_t least, uint64_t most);

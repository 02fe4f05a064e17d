// SPDX-License-Identifier: MIT
// The texts of a timing diagram's cursor read-out: the word's index, its
// time at the word clock, the word in hex and its bits. Plain C++; the
// decimal separator is the caller's (the window's decimal symbol).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How a word is written in hex: "0x1234", or the pattern file's "1234".
enum class HexStyle { Prefixed, PatternFile };

// Any thread: "word 1234".
std::string WordIndexText(size_t index);
// Any thread: the time at which word `index` begins at `clockKhz`, in the
// largest of s, ms, µs and ns that keeps it at least 1, to 8 significant
// digits ("333.33333 µs" for word 1 at 3 kHz); empty for the clock 0 (the
// board's external clock, whose rate is not known).
std::string WordTimeText(size_t index, uint32_t clockKhz, std::string_view decimalSeparator);
// Any thread: the word's 4 hex digits, upper case, in the style.
std::string WordHexText(uint16_t word, HexStyle style);
// Any thread: the 16 bits, D15 first, in groups of four: "0001 0010 0011 0100".
std::string WordBitsText(uint16_t word);
// Any thread: the read-out of the cursor on word `index`, holding `word`:
// the texts above joined by three blanks, the time left out for clock 0.
std::string CursorReadoutText(size_t index, uint16_t word, uint32_t clockKhz, HexStyle style,
                              std::string_view decimalSeparator);

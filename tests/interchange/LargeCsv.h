// SPDX-License-Identifier: MIT
// A large CSV file for the tests of a read that lasts: `rows` rows of the
// bits D0 to D3, each word held for a thousand rows, so that its table stays
// small however many rows it has.
#pragma once

#include <cstddef>
#include <string>

inline std::string LargeCsv(size_t rows)
{
    std::string words[16];
    for (int word = 0; word < 16; ++word)
        for (int bit = 0; bit < 4; ++bit)
            words[word] += std::string(word >> bit & 1 ? "1" : "0") + (bit < 3 ? "," : "\n");
    std::string text = "D0,D1,D2,D3\n";
    text.reserve(text.size() + rows * words[0].size());
    for (size_t row = 0; row < rows; ++row)
        text += words[row / 1000 % 16];
    return text;
}

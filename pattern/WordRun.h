// SPDX-License-Identifier: MIT
// A run of equal output words: the natural unit of a pattern file's line
// ("FFFFx3") and of tables built from other sources.
#pragma once

#include <cstdint>

struct WordRun {
    uint16_t Word = 0;
    // At least 1. A table holds fewer than 2^30 words, so any run fits.
    uint32_t Count = 1;

    friend bool operator==(const WordRun&, const WordRun&) = default;
};

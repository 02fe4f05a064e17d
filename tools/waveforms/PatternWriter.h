// SPDX-License-Identifier: MIT
// Writes a pattern table as a pattern file that loads back into the same
// words: one line per run of equal words, the word as four upper-case hex
// digits, followed by "x" and the decimal count when the run is longer than
// one word ("8000", "FFFFx3"). Lines end in LF.
#pragma once

#include "pattern/Pattern.h"

#include <iosfwd>
#include <string>

// The table holds fewer than 2^30 words (the loader's limit), so every
// count fits the file's signed 32-bit repeat count.
void WritePattern(const PatternTable& table, std::ostream& out);
std::string PatternText(const PatternTable& table);

// SPDX-License-Identifier: MIT
// Writes a pattern table as a pattern file that loads back into the same
// words: one line per run of equal words, the word as four upper-case hex
// digits, followed by "x" and the decimal count when the run is longer than
// one word ("8000", "FFFFx3"). Lines end in LF.
#pragma once

#include "pattern/Pattern.h"
#include "pattern/WordRun.h"

#include <iosfwd>
#include <span>
#include <string>

// The table holds fewer than 2^30 words (the loader's limit), so every
// count fits the file's signed 32-bit repeat count.
// Any thread.
void WritePattern(const PatternTable& table, std::ostream& out);
std::string PatternText(const PatternTable& table);

// The same lines from runs: adjacent runs of one word are written as one
// line. Any thread.
void WritePattern(std::span<const WordRun> runs, std::ostream& out);
std::string PatternText(std::span<const WordRun> runs);

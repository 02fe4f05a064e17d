// SPDX-License-Identifier: MIT
// Blocks of short lines: sixteen lines of four hex digits and LF each, the
// form of nearly every part of a long pattern file. The loader reads such
// blocks here at once and every other line on its own.
#pragma once

#include "pattern/WordRun.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kBlockLines = 16;
inline constexpr size_t kBlockLineBytes = 5; // four digits and LF
inline constexpr size_t kBlockBytes = kBlockLines * kBlockLineBytes;
// The bytes a block is read from: its own and a few after it.
inline constexpr size_t kBlockReadBytes = kBlockBytes + 11;

enum class BlockForm {
    Other,    // not sixteen such lines; `runs` is undefined
    Distinct, // `runs` holds the block's runs
    Repeats,  // `runs` holds a run of one word for each line; some are equal
};

// Any thread: reads the block at p (kBlockReadBytes of text) into
// runs[0..15], one run of one word per line; Distinct when no line's word
// equals the one before it (`previous` for the first line, -1 for none),
// so that the runs need no joining. Vector operations where the processor
// has them (SSE2, every x86-64), otherwise as ReadBlockPlain.
BlockForm ReadBlock(const char* p, int32_t previous, WordRun* runs);

// Any thread: the same, a line at a time with a table look-up per digit.
BlockForm ReadBlockPlain(const char* p, int32_t previous, WordRun* runs);

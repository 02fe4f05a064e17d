// SPDX-License-Identifier: MIT
// A port composed of signals on separate bits, written as runs of equal
// words as it is generated: a table of up to 2^30 - 1 words never sits in
// memory whole. Bits no signal drives are 0.
#pragma once

#include "pattern/Pattern.h"
#include "pattern/WordRun.h"
#include "generate/PortSignal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Any thread. Throws GenerateError when the port has no signal, or when two
// signals drive one bit (naming both).
void CheckSignals(std::span<const PortSignal> port);

// Any thread: the least common multiple of the signals' periods, after
// which the port repeats; nothing when it exceeds 2^64 - 1.
std::optional<uint64_t> CommonPeriod(std::span<const PortSignal> port);

// Any thread: how many words to write, `words` when given (1 to the
// limit), else the common period. Throws GenerateError when that exceeds
// kMostPatternWords, naming the length.
uint32_t ComposedLength(std::span<const PortSignal> port, std::optional<uint64_t> words);

// Any thread. Generates `count` words of the port from word 0 and hands
// them to `write` in batches of runs; adjacent runs (within a batch and
// across batches) hold different words.
void ComposeRuns(std::span<const PortSignal> port, uint32_t count,
                 const std::function<void(std::span<const WordRun>)>& write);

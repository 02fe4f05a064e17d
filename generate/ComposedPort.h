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
#include <string>
#include <vector>

// Any thread. Throws GenerateError when the port has no signal, or when two
// signals drive one bit (naming both).
void CheckSignals(std::span<const PortSignal> port);

// Any thread. Places the signals given in time on words at `rateKhz`
// words a millisecond (the clock the port is streamed at): their lead,
// transaction and cycle in words. Throws GenerateError when such a signal
// comes without a rate, or at a rate too low for it (naming the least
// that works). For each such signal, a line for the user: its words per
// bit and its largest timing error as a percentage of a bit.
std::vector<std::string> PlaceInTime(std::span<PortSignal> port, std::optional<uint64_t> rateKhz);

// Any thread: the least common multiple of the signals' periods, after
// which the port repeats; nothing when it exceeds 2^64 - 1.
std::optional<uint64_t> CommonPeriod(std::span<const PortSignal> port);

// Any thread, after PlaceInTime: how many words to write, `words` when
// given (1 to the limit, and no shorter than a transaction), else the
// common period repeated whole until it holds the longest transaction.
// Throws GenerateError when that exceeds kMostPatternWords, naming the
// length.
uint32_t ComposedLength(std::span<const PortSignal> port, std::optional<uint64_t> words);

// Any thread. Generates `count` words of the port from word 0 and hands
// them to `write` in batches of runs; adjacent runs (within a batch and
// across batches) hold different words.
void ComposeRuns(std::span<const PortSignal> port, uint32_t count,
                 const std::function<void(std::span<const WordRun>)>& write);

// SPDX-License-Identifier: MIT
// Where each run of a RunTable starts and ends among its words, for finding
// a word by its place in O(log runs): for previews and checks, which look
// words up; a run's producer walks the runs instead (RunCursor).
#pragma once

#include "pattern/RunTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class RunIndex {
public:
    // Any thread. The table must outlive the index and stay unchanged.
    explicit RunIndex(const RunTable& table);

    // Any thread: the index of the run holding word `index` (< size()).
    size_t RunOf(size_t index) const;
    // Any thread: the index of the word that follows run `run`.
    size_t RunEnd(size_t run) const { return ends_[run]; }
    // Any thread: the word at `index` (< size()).
    uint16_t WordAt(size_t index) const { return runs_[RunOf(index)].Word; }

private:
    std::span<const WordRun> runs_;
    std::vector<size_t> ends_; // ends_[i]: the words of runs 0..i together
};

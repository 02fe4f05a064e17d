// SPDX-License-Identifier: MIT
// A position in a RunTable read in a circle: each fill takes the words that
// follow the previous fill's last word, wrapping from the table's last word
// to its first, whether a fill spans many runs or a run spans many fills.
#pragma once

#include "pattern/RunTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class RunCursor {
public:
    // How fills are made. Runs: each run piece with one std::fill_n. Words:
    // from a copy of the table written out, with memcpy. Chosen: Words when
    // that copy is small (a short table) or costs little more than the runs
    // (runs of a few words on average, where filling run by run is a loop
    // per word); otherwise Runs. Memory stays in proportion to the runs.
    enum class Mode { Chosen, Runs, Words };

    // Owner's thread. The table must outlive the cursor and stay unchanged.
    // The cursor starts at word 0. When the copy for Words does not fit in
    // memory, fills are made from the runs.
    explicit RunCursor(const RunTable& table, Mode mode = Mode::Chosen);

    // Owner's thread: writes the next `count` words of the endless stream
    // to `out` and moves past them. Does nothing on an empty table.
    void Fill(uint16_t* out, size_t count);

    // Owner's thread: the index in the table of the next word a fill writes.
    size_t Position() const { return position_; }
    // Owner's thread: true when fills copy from the written-out table.
    bool FillsFromWords() const { return !words_.empty(); }

    // Tables of at most this many words are always copied out for Chosen.
    static constexpr size_t ShortTableWords = 65536;
    // Nor more words per run than this on average.
    static constexpr size_t ShortRunWords = 4;

private:
    void FillFromRuns(uint16_t* out, size_t count);
    void FillFromWords(uint16_t* out, size_t count);

    std::span<const WordRun> runs_;
    size_t size_ = 0;
    size_t position_ = 0;
    size_t run_ = 0;              // the run holding the next word (Runs)
    uint32_t offset_ = 0;         // the next word's place in that run (Runs)
    std::vector<uint16_t> words_; // the table written out (Words)
};

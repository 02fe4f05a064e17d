// SPDX-License-Identifier: MIT
// The pattern table kept as its runs: what a pattern file loads into and
// what every run sends, cycling from the first word. A file's lines are runs
// already, so the table costs memory per line, not per word: "FFFFx$3FFFFFFF"
// is one run. Built once at start-up, read-only afterwards.
#pragma once

#include "pattern/Pattern.h"
#include "pattern/WordRun.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

class RunTable {
public:
    RunTable() = default;
    // Any thread: the runs of a table written out word by word.
    explicit RunTable(std::span<const uint16_t> words);
    // Any thread, on tables no other thread changes: a value, copied and
    // moved whole (a copy holds no room beyond the runs).
    RunTable(const RunTable& other);
    RunTable(RunTable&& other) noexcept;
    RunTable& operator=(const RunTable& other);
    RunTable& operator=(RunTable&& other) noexcept;
    ~RunTable() = default;

    // Any thread, while no other thread changes the table: the number of words.
    size_t size() const { return words_; }
    bool empty() const { return words_ == 0; }
    // Any thread, as size(): the runs in order. Adjacent runs always hold
    // different words and every count is at least 1, so two tables with the
    // same words have the same runs.
    std::span<const WordRun> Runs() const { return {runs_.get(), count_}; }
    // Any thread, as size(): the bytes the table holds on the heap.
    size_t HeapBytes() const { return capacity_ * sizeof(WordRun); }
    // Any thread, as size(): the runs the storage holds without growing.
    size_t Capacity() const { return capacity_; }
    // Any thread, as size(): the table written out word by word.
    PatternTable Expand() const;

    // Owner's thread: adds `count` (>= 1) words at the end. Throws
    // std::bad_alloc and leaves the table unchanged when a new run does not
    // fit. Inline: a load calls it once a line.
    void Append(uint16_t word, uint32_t count)
    {
        if (count_ > 0 && runs_[count_ - 1].Word == word) {
            runs_[count_ - 1].Count += count;
        } else {
            if (count_ == capacity_)
                Grow();
            runs_[count_++] = {word, count};
        }
        words_ += count;
    }
    // Owner's thread: as Append, for `count` words of any size (0 adds
    // nothing), unless the table would then hold more than kMostPatternWords:
    // false then, the table unchanged. For readers of other formats, which
    // refuse such a table.
    [[nodiscard]] bool TryAppend(uint16_t word, uint64_t count);
    // Owner's thread: adds the runs (adjacent ones holding different words)
    // at the end, the first joining the last run when it holds the same
    // word. Copied in one block when there is room for them; otherwise run
    // by run as Append, so that after a std::bad_alloc the table holds the
    // runs before the one that found no room.
    void AppendRuns(std::span<const WordRun> runs);
    // Owner's thread: room for `runs` more runs, so that appending them
    // moves nothing. Throws std::bad_alloc when it does not fit.
    void Reserve(size_t runs);
    // Owner's thread: the room reserved after the last run (empty when there
    // is none), for a writer that fills it and then takes it in with
    // TakeRoom: runs written where they stay, not copied there.
    std::span<WordRun> Room() { return {runs_.get() + count_, capacity_ - count_}; }
    // Owner's thread: adds the first `runs` runs written into Room() (each
    // count at least 1, adjacent ones holding different words), `words`
    // words in all; the first joins the last run when it holds the same
    // word. Never fails.
    void TakeRoom(size_t runs, size_t words);
    // Owner's thread: gives back room reserved beyond the runs when it is
    // most of it; keeps it when that cannot be had.
    void ShrinkToFit();
    // Owner's thread: no runs left, the storage kept (its pages already
    // mapped), so that a table rewritten whole costs no fresh memory.
    void Clear()
    {
        count_ = 0;
        words_ = 0;
    }
    // Owner's thread: takes `count` (<= size()) words off the end, across
    // runs; never fails.
    void DropLast(size_t count);

    friend bool operator==(const RunTable& a, const RunTable& b);

private:
    struct Release {
        void operator()(WordRun* runs) const { ::operator delete(runs); }
    };
    using Storage = std::unique_ptr<WordRun[], Release>;

    // Room for twice the runs, or one more run when that cannot be had.
    void Grow();
    // Storage for `capacity` runs, none of them written.
    static Storage Allocate(size_t capacity);
    // Moves the runs into new storage of `capacity` runs (>= count_).
    void Reallocate(size_t capacity);

    // Only the runs: a load touches as little memory as it can (where each
    // new page costs a fault). RunIndex finds a word by its place. Storage
    // beyond count_ is left unwritten until a run goes there, so reserving
    // room for every line of a file costs no writes.
    Storage runs_;
    size_t count_ = 0;
    size_t capacity_ = 0;
    size_t words_ = 0;
};

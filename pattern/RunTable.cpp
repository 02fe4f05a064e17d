// SPDX-License-Identifier: MIT
#include "pattern/RunTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

// Builds and edits a table as runs in raw storage, keeping two things true throughout: adjacent
// runs hold different words, and words_ equals the sum of the counts. Append, AppendRuns and
// TakeRoom therefore join a first run that repeats the last word. Storage grows through
// Reallocate, which changes members only after its allocation has succeeded, so a failed one
// leaves the table intact.
RunTable::RunTable(std::span<const uint16_t> words)
{
    for (size_t i = 0; i < words.size();) {
        size_t end = i + 1;
        while (end < words.size() && words[end] == words[i])
            ++end;
        Append(words[i], static_cast<uint32_t>(end - i));
        i = end;
    }
}

RunTable::RunTable(const RunTable& other)
    : runs_(Allocate(other.count_)), count_(other.count_), capacity_(other.count_),
      words_(other.words_)
{
    std::copy_n(other.runs_.get(), count_, runs_.get());
}

RunTable::RunTable(RunTable&& other) noexcept
    : runs_(std::move(other.runs_)), count_(std::exchange(other.count_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), words_(std::exchange(other.words_, 0))
{
}

RunTable& RunTable::operator=(const RunTable& other)
{
    // The copy is finished before anything here is replaced, so a std::bad_alloc leaves this table
    // as it was.
    if (this != &other)
        *this = RunTable(other);
    return *this;
}

RunTable& RunTable::operator=(RunTable&& other) noexcept
{
    runs_ = std::move(other.runs_);
    count_ = std::exchange(other.count_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    words_ = std::exchange(other.words_, 0);
    return *this;
}

bool operator==(const RunTable& a, const RunTable& b)
{
    return std::ranges::equal(a.Runs(), b.Runs());
}

bool RunTable::TryAppend(uint16_t word, uint64_t count)
{
    // Subtracting from the limit cannot wrap while words_ is within it, whereas words_ + count
    // could for a huge 64-bit count.
    if (count > kMostPatternWords - words_)
        return false;
    if (count > 0)
        Append(word, static_cast<uint32_t>(count));
    return true;
}

void RunTable::AppendRuns(std::span<const WordRun> runs)
{
    if (capacity_ - count_ < runs.size()) {
        for (const WordRun& run : runs)
            Append(run.Word, run.Count);
        return;
    }
    // Summed before the first run may be cut off below, since its words count even when it joins
    // the last run.
    for (const WordRun& run : runs)
        words_ += run.Count;
    if (!runs.empty() && count_ > 0 && runs_[count_ - 1].Word == runs.front().Word) {
        runs_[count_ - 1].Count += runs.front().Count;
        runs = runs.subspan(1);
    }
    std::copy(runs.begin(), runs.end(), runs_.get() + count_);
    count_ += runs.size();
}

PatternTable RunTable::Expand() const
{
    PatternTable words(words_);
    auto out = words.begin();
    for (const WordRun& run : Runs())
        out = std::fill_n(out, run.Count, run.Word);
    return words;
}

void RunTable::Reserve(size_t runs)
{
    if (capacity_ - count_ < runs)
        Reallocate(count_ + runs);
}

void RunTable::TakeRoom(size_t runs, size_t words)
{
    WordRun* const room = runs_.get() + count_;
    words_ += words;
    if (runs > 0 && count_ > 0 && runs_[count_ - 1].Word == room[0].Word) {
        runs_[count_ - 1].Count += room[0].Count;
        // The joined run leaves a gap at the front of the room. Source and destination overlap, so
        // memmove rather than memcpy.
        std::memmove(room, room + 1, (runs - 1) * sizeof(WordRun));
        --runs;
    }
    count_ += runs;
}

void RunTable::Grow()
{
    // A full table of 8 runs asks for 16, then for 9 if that fails. A second failure passes to the
    // caller before Append has written anything.
    try {
        Reallocate(std::max<size_t>(2 * capacity_, 1));
    } catch (const std::bad_alloc&) {
        Reallocate(capacity_ + 1);
    }
}

// Raw storage: a new WordRun[] would write every run's defaults.
RunTable::Storage RunTable::Allocate(size_t capacity)
{
    if (capacity > SIZE_MAX / sizeof(WordRun))
        throw std::bad_alloc();
    return Storage(static_cast<WordRun*>(::operator new(capacity * sizeof(WordRun))));
}

void RunTable::Reallocate(size_t capacity)
{
    auto runs = Allocate(capacity);
    std::copy_n(runs_.get(), count_, runs.get());
    runs_ = std::move(runs);
    capacity_ = capacity;
}

void RunTable::ShrinkToFit()
{
    // With room for 100 runs, 50 used keeps the storage and 49 used gives it back.
    if (2 * count_ >= capacity_)
        return;
    try {
        Reallocate(count_);
    } catch (const std::bad_alloc&) {
    }
}

void RunTable::DropLast(size_t count)
{
    words_ -= count;
    while (count > 0) {
        WordRun& last = runs_[count_ - 1];
        // Strictly greater, so a run used up exactly is removed and never left with count 0.
        // Dropping 4 words from runs of 3 and 2 removes the second and shortens the first to 1.
        if (last.Count > count) {
            last.Count -= static_cast<uint32_t>(count);
            return;
        }
        count -= last.Count;
        --count_;
    }
}

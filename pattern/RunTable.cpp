// SPDX-License-Identifier: MIT
#include "pattern/RunTable.h"

#include <algorithm>
#include <new>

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

bool RunTable::TryAppend(uint16_t word, uint64_t count)
{
    if (count > kMostPatternWords - words_)
        return false;
    if (count > 0)
        Append(word, static_cast<uint32_t>(count));
    return true;
}

void RunTable::AppendRuns(std::span<const WordRun> runs)
{
    if (runs_.capacity() - runs_.size() < runs.size()) {
        for (const WordRun& run : runs)
            Append(run.Word, run.Count);
        return;
    }
    for (const WordRun& run : runs)
        words_ += run.Count;
    if (!runs.empty() && !runs_.empty() && runs_.back().Word == runs.front().Word) {
        runs_.back().Count += runs.front().Count;
        runs = runs.subspan(1);
    }
    runs_.insert(runs_.end(), runs.begin(), runs.end());
}

PatternTable RunTable::Expand() const
{
    PatternTable words(words_);
    auto out = words.begin();
    for (const WordRun& run : runs_)
        out = std::fill_n(out, run.Count, run.Word);
    return words;
}

void RunTable::Reserve(size_t runs)
{
    runs_.reserve(runs_.size() + runs);
}

void RunTable::ShrinkToFit()
{
    if (runs_.size() >= runs_.capacity() / 2)
        return;
    try {
        runs_.shrink_to_fit();
    } catch (const std::bad_alloc&) {
    }
}

void RunTable::DropLast(size_t count)
{
    words_ -= count;
    while (count > 0) {
        WordRun& last = runs_.back();
        if (last.Count > count) {
            last.Count -= static_cast<uint32_t>(count);
            return;
        }
        count -= last.Count;
        runs_.pop_back();
    }
}

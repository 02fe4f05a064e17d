// SPDX-License-Identifier: MIT
#include "pattern/RunCursor.h"
#include "pattern/WordCircle.h"

#include <algorithm>
#include <new>

// Serves an endless word stream from a table, either out of a written-out copy or by stepping
// through the runs. The constructor settles which; an empty copy, also after a failed allocation,
// means runs. Fill advances position_ either way, while run_ and offset_ move only when filling
// from runs.
RunCursor::RunCursor(const RunTable& table, Mode mode) : runs_(table.Runs()), size_(table.size())
{
    // For example, 100000 words in 30000 runs are copied out (100000 < 120000), but in 20000 runs
    // they stay runs (100000 >= 80000).
    if (mode == Mode::Chosen)
        mode = size_ <= ShortTableWords || size_ < ShortRunWords * runs_.size() ? Mode::Words
                                                                                : Mode::Runs;
    if (mode == Mode::Words) {
        try {
            words_ = table.Expand();
        } catch (const std::bad_alloc&) {
            words_.clear();
        }
    }
}

void RunCursor::Fill(uint16_t* out, size_t count)
{
    if (size_ == 0)
        return;
    if (FillsFromWords())
        FillFromWords(out, count);
    else
        FillFromRuns(out, count);
    position_ = AdvanceInCircle(position_, count, size_);
}

void RunCursor::FillFromRuns(uint16_t* out, size_t count)
{
    while (count > 0) {
        const WordRun& run = runs_[run_];
        const size_t piece = std::min<size_t>(run.Count - offset_, count);
        out = std::fill_n(out, piece, run.Word);
        count -= piece;
        offset_ += static_cast<uint32_t>(piece);
        if (offset_ == run.Count) {
            offset_ = 0;
            if (++run_ == runs_.size())
                run_ = 0;
        }
    }
}

void RunCursor::FillFromWords(uint16_t* out, size_t count)
{
    FillWordCircle(words_, position_, out, count);
}

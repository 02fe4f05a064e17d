// SPDX-License-Identifier: MIT
#include "pattern/RunCursor.h"

#include <algorithm>
#include <cstring>
#include <new>

RunCursor::RunCursor(const RunTable& table, Mode mode) : runs_(table.Runs()), size_(table.size())
{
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
    position_ = static_cast<size_t>((position_ + count % size_) % size_);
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

// The first lap comes from the table, and from then on the words repeat
// with the table's length as period, so the filled part is copied forward
// in ever larger blocks.
void RunCursor::FillFromWords(uint16_t* out, size_t count)
{
    const size_t length = words_.size();
    const size_t index = position_;
    size_t filled = std::min(length - index, count);
    std::memcpy(out, words_.data() + index, filled * sizeof *out);
    if (filled < count) {
        const size_t head = std::min(index, count - filled);
        std::memcpy(out + filled, words_.data(), head * sizeof *out);
        filled += head;
    }
    while (filled < count) {
        const size_t period = filled - filled % length;
        const size_t block = std::min(period, count - filled);
        std::memcpy(out + filled, out + filled - period, block * sizeof *out);
        filled += block;
    }
}

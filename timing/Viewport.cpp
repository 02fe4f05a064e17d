// SPDX-License-Identifier: MIT
#include "timing/Viewport.h"

#include <algorithm>
#include <numeric>

namespace {

// Lowest terms, so 1000 words over 800 columns become 5/4.
ViewScale Reduced(uint64_t words, uint64_t columns)
{
    const uint64_t divisor = std::gcd(words, columns);
    return {words / divisor, columns / divisor};
}

// Compares words per column by cross-multiplying in 128 bits, so nothing is rounded and no product
// overflows. Of two equal scales neither is finer.
bool Finer(const ViewScale& a, const ViewScale& b)
{
    using Wide = unsigned __int128;
    return Wide(a.Words) * b.Columns < Wide(b.Words) * a.Columns;
}

// The powers of two a zoom steps through, finest first: a word 64 columns
// wide up to 2^40 words a column (more than any table's).
constexpr int kFinestPower = -6;
constexpr int kCoarsestPower = 40;

ViewScale PowerOfTwo(int power)
{
    return power < 0 ? ViewScale{1, uint64_t{1} << -power} : ViewScale{uint64_t{1} << power, 1};
}

} // namespace

void Viewport::Reset(size_t words, int columns)
{
    words_ = words;
    columns_ = std::max(1, columns);
    scale_ = Whole();
    first_ = 0;
    cursor_ = 0;
}

void Viewport::Resize(int columns)
{
    const bool whole = WholeTable();
    const size_t firstWord = words_ ? WordAtColumn(0) : 0;
    columns_ = std::max(1, columns);
    // Widening can leave the kept scale coarser than the whole table: 1000 words at 2 a column
    // fill 500 columns, so at a width of 800 the scale becomes 5/4.
    if (whole || Finer(Whole(), scale_)) {
        scale_ = Whole();
        first_ = 0;
        return;
    }
    first_ = AbsoluteColumn(firstWord);
    Clamp();
}

ViewScale Viewport::Whole() const
{
    return words_ == 0 ? ViewScale{} : Reduced(words_, uint64_t(columns_));
}

// A very short table is already at its finest when whole: 10 words over 800 columns are 1/80,
// finer than 1/64.
ViewScale Viewport::Finest() const
{
    const ViewScale finest = PowerOfTwo(kFinestPower);
    const ViewScale whole = Whole();
    return Finer(whole, finest) ? whole : finest;
}

std::optional<ViewScale> Viewport::Next(ZoomStep step) const
{
    if (words_ == 0)
        return std::nullopt;
    if (step == ZoomStep::In) {
        if (!Finer(Finest(), scale_))
            return std::nullopt;
        // Going from coarse to fine, the first power strictly finer than the scale is the nearest
        // one, so 5/4 steps to 1/1.
        for (int power = kCoarsestPower; power >= kFinestPower; --power)
            if (Finer(PowerOfTwo(power), scale_))
                return Finer(PowerOfTwo(power), Finest()) ? Finest() : PowerOfTwo(power);
        return Finest();
    }
    if (!Finer(scale_, Whole()))
        return std::nullopt;
    // The nearest coarser power, stopping at the whole table: where that is 5/2, a scale of 2/1
    // goes to 5/2 and not to 4/1.
    for (int power = kFinestPower; power <= kCoarsestPower; ++power)
        if (Finer(scale_, PowerOfTwo(power)))
            return Finer(PowerOfTwo(power), Whole()) ? PowerOfTwo(power) : Whole();
    return Whole();
}

bool Viewport::CanZoomIn() const
{
    return Next(ZoomStep::In).has_value();
}

bool Viewport::CanZoomOut() const
{
    return Next(ZoomStep::Out).has_value();
}

bool Viewport::ZoomAtColumn(ZoomStep step, int column)
{
    const std::optional<ViewScale> next = Next(step);
    if (!next)
        return false;
    column = std::clamp(column, 0, int(ShownColumns()) - 1);
    ZoomTo(*next, WordAtColumn(column), column);
    return true;
}

bool Viewport::ZoomAtWord(ZoomStep step, size_t word)
{
    const std::optional<ViewScale> next = Next(step);
    if (!next)
        return false;
    word = std::min(word, words_ - 1);
    ZoomTo(*next, word, ColumnOfWord(word).value_or(columns_ / 2));
    return true;
}

void Viewport::ZoomWhole()
{
    scale_ = Whole();
    first_ = 0;
}

// Word 1000 at 2 words a column is absolute column 500, so keeping it at column 100 starts the
// view at 400. Near the table's ends the limits win and the word shifts.
void Viewport::ZoomTo(ViewScale scale, size_t word, int64_t column)
{
    scale_ = scale;
    const auto at = int64_t(AbsoluteColumn(word));
    first_ = uint64_t(std::max<int64_t>(0, at - column));
    Clamp();
}

uint64_t Viewport::AbsoluteColumn(size_t word) const
{
    return ColumnGrid::Scaled(word, scale_.Columns, scale_.Words, false);
}

// Rounded up where AbsoluteColumn rounds down, so a word takes in each column it touches: at 5/4,
// word 1 spans columns 0 and 1, and its end is 2.
uint64_t Viewport::AbsoluteEnd(size_t word) const
{
    return ColumnGrid::Scaled(word + 1, scale_.Columns, scale_.Words, true);
}

uint64_t Viewport::TableColumns() const
{
    return words_ == 0 ? 0 : AbsoluteEnd(words_ - 1);
}

uint64_t Viewport::LastFirstColumn() const
{
    const uint64_t all = TableColumns();
    return all > uint64_t(columns_) ? all - uint64_t(columns_) : 0;
}

void Viewport::Clamp()
{
    first_ = std::min(first_, LastFirstColumn());
}

void Viewport::PanColumns(int64_t columns)
{
    if (columns < 0)
        first_ -= std::min(first_, uint64_t(-columns));
    else
        first_ += uint64_t(columns);
    Clamp();
}

void Viewport::PanPages(int64_t pages)
{
    PanColumns(pages * columns_);
}

void Viewport::ScrollTo(uint64_t firstColumn)
{
    first_ = firstColumn;
    Clamp();
}

void Viewport::Home()
{
    first_ = 0;
    cursor_ = 0;
}

void Viewport::End()
{
    first_ = LastFirstColumn();
    cursor_ = words_ ? words_ - 1 : 0;
}

size_t Viewport::ShownColumns() const
{
    // Needs first_ no greater than TableColumns(), or the unsigned difference would wrap; hence
    // the Clamp() after a move.
    return size_t(std::min<uint64_t>(uint64_t(columns_), TableColumns() - first_));
}

size_t Viewport::WordAtColumn(int column) const
{
    const auto shown = int(ShownColumns());
    column = std::clamp(column, 0, std::max(0, shown - 1));
    return std::min(Grid().BeginWord(uint64_t(column)), words_ - 1);
}

std::optional<int> Viewport::ColumnOfWord(size_t word) const
{
    if (word >= words_)
        return std::nullopt;
    // Only the word's start counts: one that begins left of the view gives nothing, even if its
    // later columns show.
    const int64_t column = Grid().ColumnOf(word);
    if (column < 0 || column >= int64_t(ShownColumns()))
        return std::nullopt;
    return int(column);
}

void Viewport::SetCursor(size_t word)
{
    if (words_ == 0)
        return;
    cursor_ = std::min(word, words_ - 1);
    // Scrolls only when the word is not wholly in view. A word wider than the view shows its
    // start: at 64 columns a word and 40 in view, word 1 spans 64 to 128, and first_ becomes 64,
    // not 88.
    const uint64_t begin = AbsoluteColumn(cursor_);
    const uint64_t end = AbsoluteEnd(cursor_);
    if (begin < first_)
        first_ = begin;
    else if (end > first_ + uint64_t(columns_))
        first_ = std::min(begin, end - uint64_t(columns_));
    Clamp();
}

void Viewport::MoveCursor(int64_t steps)
{
    if (words_ == 0)
        return;
    const auto step = int64_t(CursorStep());
    const int64_t target = int64_t(cursor_) + steps * step;
    SetCursor(size_t(std::clamp<int64_t>(target, 0, int64_t(words_) - 1)));
}

// Words per column rounded down, but at least 1 so that the cursor still moves when zoomed in: 5/2
// gives 2, 1/64 gives 1.
size_t Viewport::CursorStep() const
{
    return size_t(std::max<uint64_t>(1, scale_.Words / scale_.Columns));
}

int Viewport::ScrollMaximum() const
{
    return int(std::min(LastFirstColumn(), kScrollSteps));
}

int Viewport::ScrollValue() const
{
    const uint64_t last = LastFirstColumn();
    if (last <= kScrollSteps)
        return int(first_);
    return int(ColumnGrid::Scaled(first_, kScrollSteps, last, false));
}

int Viewport::ScrollPage() const
{
    const uint64_t last = LastFirstColumn();
    if (last <= kScrollSteps)
        return columns_;
    return int(
        std::max<uint64_t>(1, ColumnGrid::Scaled(uint64_t(columns_), kScrollSteps, last, false)));
}

// The reverse of ScrollValue: while last is within kScrollSteps a step is one column, beyond that
// a proportional share, with step kScrollSteps landing exactly on last.
void Viewport::ScrollToValue(int value)
{
    const uint64_t last = LastFirstColumn();
    const auto steps = uint64_t(std::max(0, value));
    ScrollTo(last <= kScrollSteps ? steps : ColumnGrid::Scaled(steps, last, kScrollSteps, false));
}

// SPDX-License-Identifier: MIT
// What part of a pattern table a timing diagram shows, and where its cursor
// is: the arithmetic of zoom, pan and cursor, with no drawing in it. The
// scale is an exact fraction of words per column: the whole table fitted to
// the columns, or a power of two from 2^k words a column down to a word
// kMostColumnsPerWord columns wide. Every position is a column of the whole
// table at the scale (FirstColumn), so a pan moves by single columns at any
// zoom. All methods: the owner's thread (for the widget, the main thread).
#pragma once

#include "timing/ColumnGrid.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Words words to every Columns columns, in lowest terms.
struct ViewScale {
    uint64_t Words = 1;
    uint64_t Columns = 1;

    friend bool operator==(const ViewScale&, const ViewScale&) = default;
};

enum class ZoomStep { In, Out };

class Viewport {
public:
    // The widest a word is drawn, in columns.
    static constexpr uint64_t kMostColumnsPerWord = 64;
    // The most steps a scroll bar is given (an int holds them).
    static constexpr uint64_t kScrollSteps = uint64_t{1} << 30;

    // A table of `words` words in `columns` (at least 1) columns: the whole
    // table, the cursor on word 0.
    void Reset(size_t words, int columns);
    // The columns changed: the whole table stays whole; otherwise the first
    // word shown stays first, within the table.
    void Resize(int columns);

    size_t Words() const { return words_; }
    int Columns() const { return columns_; }
    ViewScale Scale() const { return scale_; }
    bool WholeTable() const { return scale_ == Whole(); }
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // One step in or out about the word under column `column` (of the
    // columns shown), which stays under it unless the view meets an end of
    // the table. False, and nothing changes, at the limit.
    bool ZoomAtColumn(ZoomStep step, int column);
    // The same about `word`: it stays at its column when it is shown, or
    // comes to the middle.
    bool ZoomAtWord(ZoomStep step, size_t word);
    void ZoomWhole();

    // The first column shown, among the table's columns at the scale.
    uint64_t FirstColumn() const { return first_; }
    uint64_t TableColumns() const;
    uint64_t LastFirstColumn() const;
    // Pans by columns or pages (a page: the columns shown), within the table.
    void PanColumns(int64_t columns);
    void PanPages(int64_t pages);
    void ScrollTo(uint64_t firstColumn);
    // The view and the cursor to the first word, or to the last.
    void Home();
    void End();

    // The columns shown, as a grid; and how many of them hold words (all,
    // unless the table is empty).
    ColumnGrid Grid() const { return {0, scale_.Words, scale_.Columns, first_}; }
    size_t ShownColumns() const;
    // The first word of column `column` (clamped to the columns shown);
    // table not empty.
    size_t WordAtColumn(int column) const;
    // The column where `word` begins, when it is shown.
    std::optional<int> ColumnOfWord(size_t word) const;

    size_t Cursor() const { return cursor_; }
    // Puts the cursor on `word` (clamped to the table) and pans the least
    // that shows it whole.
    void SetCursor(size_t word);
    // Moves the cursor by `steps` of CursorStep() words.
    void MoveCursor(int64_t steps);
    // A column's words, at least 1: one arrow key's move.
    size_t CursorStep() const;

    // A scroll bar's range, value and page for the view, in at most
    // kScrollSteps steps; and the view for a value of it.
    int ScrollMaximum() const;
    int ScrollValue() const;
    int ScrollPage() const;
    void ScrollToValue(int value);

private:
    ViewScale Whole() const;
    ViewScale Finest() const;
    std::optional<ViewScale> Next(ZoomStep step) const;
    // The scale, with `word` at column `column` as near as the table allows.
    void ZoomTo(ViewScale scale, size_t word, int64_t column);
    // The table's column where `word` begins, and the one past its end.
    uint64_t AbsoluteColumn(size_t word) const;
    uint64_t AbsoluteEnd(size_t word) const;
    void Clamp();

    size_t words_ = 0;
    int columns_ = 1;
    ViewScale scale_;
    uint64_t first_ = 0;
    size_t cursor_ = 0;
};

// SPDX-License-Identifier: MIT
// The viewport's arithmetic: the zoom's steps and limits, a zoom about a
// word keeping it under the pointer, pans clamped to the table, the cursor
// followed by the view, and the scroll bar's steps for the longest table.
#include "timing/Viewport.h"

#include "pattern/Pattern.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LimitCase {
    size_t Words;
    int Columns;
    ViewScale Whole;
    int StepsIn; // from the whole table to the finest
    ViewScale Finest;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.Words << " words in " << c.Columns << " columns";
}

class ZoomLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(ZoomLimitTest, FromTheWholeTableToTheFinestAndBack)
{
    const LimitCase c = GetParam();
    Viewport view;
    view.Reset(c.Words, c.Columns);
    EXPECT_EQ(view.Scale(), c.Whole);
    EXPECT_TRUE(view.WholeTable());
    EXPECT_FALSE(view.CanZoomOut());
    EXPECT_FALSE(view.ZoomAtColumn(ZoomStep::Out, 0));
    int steps = 0;
    std::vector<ViewScale> scales{view.Scale()};
    while (view.ZoomAtColumn(ZoomStep::In, c.Columns / 2)) {
        ++steps;
        scales.push_back(view.Scale());
        ASSERT_LE(steps, 64);
    }
    EXPECT_EQ(steps, c.StepsIn);
    EXPECT_EQ(view.Scale(), c.Finest);
    EXPECT_FALSE(view.CanZoomIn());
    // Out again through the same scales.
    for (int step = steps - 1; step >= 0; --step) {
        ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::Out, 0));
        EXPECT_EQ(view.Scale(), scales[size_t(step)]);
    }
    EXPECT_TRUE(view.WholeTable());
    EXPECT_EQ(view.FirstColumn(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ZoomLimitTest,
    testing::Values(
        // 1000 words a column, then 512 ... 1, then 2 ... 64 columns a word.
        LimitCase{1'000'000, 1000, {1000, 1}, 16, {1, 64}},
        // 1.5 words a column: 1 word a column is the first step.
        LimitCase{1500, 1000, {3, 2}, 7, {1, 64}},
        // The longest table: 2^20 down to 1 word a column is 21 steps.
        LimitCase{kMostPatternWords, 1000, {kMostPatternWords, 1000}, 27, {1, 64}},
        // A word 10 columns wide already: 16, 32, 64 columns.
        LimitCase{100, 1000, {1, 10}, 3, {1, 64}},
        // A word 100 columns wide: no zoom at all.
        LimitCase{10, 1000, {1, 100}, 0, {1, 100}}, LimitCase{1, 1, {1, 1}, 6, {1, 64}}));

struct AboutCase {
    size_t Words;
    int Columns;
    int Pointer;
    int StepsIn; // before the zoom about the pointer's word
};

class ZoomAboutTest : public testing::TestWithParam<AboutCase> {};

// The word under the pointer stays under it, in and out, when the table
// reaches beyond both sides of the view.
TEST_P(ZoomAboutTest, TheWordStaysUnderThePointer)
{
    const AboutCase c = GetParam();
    Viewport view;
    view.Reset(c.Words, c.Columns);
    for (int i = 0; i < c.StepsIn; ++i)
        ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, c.Columns / 3));
    const size_t word = view.WordAtColumn(c.Pointer);
    while (view.ZoomAtColumn(ZoomStep::In, c.Pointer))
        ASSERT_EQ(view.ColumnOfWord(word), c.Pointer)
            << view.Scale().Words << "/" << view.Scale().Columns;
    while (view.FirstColumn() > 0 && view.ZoomAtColumn(ZoomStep::Out, c.Pointer)
           && view.FirstColumn() > 0)
        ASSERT_EQ(view.ColumnOfWord(word), c.Pointer);
}

INSTANTIATE_TEST_SUITE_P(Tables, ZoomAboutTest,
                         testing::Values(AboutCase{1'000'000, 1000, 500, 1},
                                         AboutCase{1'000'000, 1000, 10, 3},
                                         AboutCase{kMostPatternWords, 1600, 1234, 2},
                                         AboutCase{kMostPatternWords, 1600, 1599, 4},
                                         AboutCase{5000, 800, 400, 1}));

// At an end of the table the view stays within it: the word stays shown,
// the view pinned to that end, its last column holding the last word.
TEST(ZoomAbout, AtTheEndsTheViewStaysWithinTheTable)
{
    Viewport view;
    view.Reset(1'000'000, 1000);
    ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, 500)); // 512 words a column
    view.ScrollTo(0);
    ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::Out, 900)); // word 460800
    EXPECT_EQ(view.FirstColumn(), 0u);
    EXPECT_EQ(view.ColumnOfWord(460'800), 460);
    ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, 999));
    ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, 999)); // 256 words a column
    view.End();
    ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::Out, 0)); // word 744192
    EXPECT_EQ(view.FirstColumn(), view.LastFirstColumn());
    EXPECT_EQ(view.ColumnOfWord(744'192), 1453 - 954);
    EXPECT_EQ(view.ShownColumns(), 1000u);
    EXPECT_EQ(view.ColumnOfWord(999'999), 999);
}

TEST(ZoomAbout, TheKeyboardsWordKeepsItsColumnOrComesToTheMiddle)
{
    Viewport view;
    view.Reset(10'000'000, 1000);
    ASSERT_TRUE(view.ZoomAtWord(ZoomStep::In, 3'000'000)); // in column 300
    EXPECT_EQ(view.ColumnOfWord(3'000'000), 300);
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(view.ZoomAtWord(ZoomStep::In, 5'000'000));
    ASSERT_EQ(view.Scale(), (ViewScale{1024, 1}));
    ASSERT_EQ(view.ColumnOfWord(3'000'000), std::nullopt);
    ASSERT_TRUE(view.ZoomAtWord(ZoomStep::In, 3'000'000));
    EXPECT_EQ(view.ColumnOfWord(3'000'000), 500);
}

struct PanCase {
    const char* Name;
    int64_t Columns; // panned by, from column 1000 of the table
    int64_t Pages;
    uint64_t First;
};

class PanTest : public testing::TestWithParam<PanCase> {};

// 1,000,000 words at 64 words a column: 15625 columns, 1000 shown, the last
// first column 14625.
TEST_P(PanTest, ClampedToTheTable)
{
    const PanCase c = GetParam();
    Viewport view;
    view.Reset(1'000'000, 1000);
    while (view.Scale() != ViewScale{64, 1})
        ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, 0));
    ASSERT_EQ(view.TableColumns(), 15625u);
    ASSERT_EQ(view.LastFirstColumn(), 14625u);
    view.ScrollTo(1000);
    view.PanColumns(c.Columns);
    view.PanPages(c.Pages);
    EXPECT_EQ(view.FirstColumn(), c.First);
}

INSTANTIATE_TEST_SUITE_P(
    Pans, PanTest,
    testing::Values(PanCase{"left", -10, 0, 990}, PanCase{"right", 10, 0, 1010},
                    PanCase{"past the start", -1001, 0, 0}, PanCase{"a page back", 0, -1, 0},
                    PanCase{"two pages on", 0, 2, 3000}, PanCase{"past the end", 0, 20, 14625},
                    PanCase{"a column past the end", 13626, 0, 14625}),
    [](const testing::TestParamInfo<PanCase>& info) {
        std::string name = info.param.Name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(Pan, TheWholeTableDoesNotMove)
{
    Viewport view;
    view.Reset(kMostPatternWords, 1000);
    view.PanPages(3);
    view.PanColumns(-3);
    EXPECT_EQ(view.FirstColumn(), 0u);
    EXPECT_EQ(view.ShownColumns(), 1000u);
}

TEST(Ends, HomeAndEndTakeTheCursorAlong)
{
    Viewport view;
    view.Reset(1'000'000, 1000);
    ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, 500));
    view.End();
    EXPECT_EQ(view.FirstColumn(), view.LastFirstColumn());
    EXPECT_EQ(view.Cursor(), 999'999u);
    EXPECT_EQ(view.ColumnOfWord(999'999), 999);
    view.Home();
    EXPECT_EQ(view.FirstColumn(), 0u);
    EXPECT_EQ(view.Cursor(), 0u);
}

TEST(Cursor, ArrowStepsAreAColumnOrAWord)
{
    Viewport view;
    view.Reset(1'000'000, 1000);
    EXPECT_EQ(view.CursorStep(), 1000u);
    view.MoveCursor(3);
    EXPECT_EQ(view.Cursor(), 3000u);
    view.MoveCursor(-10);
    EXPECT_EQ(view.Cursor(), 0u);
    while (view.ZoomAtWord(ZoomStep::In, view.Cursor())) {
    }
    EXPECT_EQ(view.CursorStep(), 1u);
    view.MoveCursor(5);
    EXPECT_EQ(view.Cursor(), 5u);
}

TEST(Cursor, TheViewFollowsTheCursor)
{
    Viewport view;
    view.Reset(1'000'000, 100);
    while (view.Scale() != ViewScale{1, 4})
        ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, 0));
    // 25 words shown, four columns each.
    view.SetCursor(30);
    EXPECT_EQ(view.ColumnOfWord(30), 96); // its four columns the last ones
    view.SetCursor(3);
    EXPECT_EQ(view.ColumnOfWord(3), 0);
    view.SetCursor(20); // shown already: no pan
    EXPECT_EQ(view.ColumnOfWord(20), 68);
    view.SetCursor(5'000'000);
    EXPECT_EQ(view.Cursor(), 999'999u);
    EXPECT_EQ(view.FirstColumn(), view.LastFirstColumn());
}

TEST(Resize, TheWholeTableStaysWholeAndAZoomKeepsItsFirstWord)
{
    Viewport view;
    view.Reset(10'000'000, 1000);
    view.Resize(500);
    EXPECT_EQ(view.Scale(), (ViewScale{20000, 1}));
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, 250));
    ASSERT_EQ(view.Scale(), (ViewScale{2048, 1}));
    const size_t first = view.WordAtColumn(0);
    view.Resize(800);
    EXPECT_EQ(view.WordAtColumn(0), first);
    // Wider than the zoom's table (4883 columns): the whole table.
    view.Resize(8000);
    EXPECT_TRUE(view.WholeTable());
}

// The longest table at a word a column has more columns than a scroll bar's
// int: its steps are scaled, both ends reached.
TEST(Scroll, TheLongestTableInScaledSteps)
{
    Viewport view;
    view.Reset(kMostPatternWords, 1000);
    while (view.ZoomAtColumn(ZoomStep::In, 0)) {
    }
    ASSERT_GT(view.LastFirstColumn(), Viewport::kScrollSteps);
    EXPECT_EQ(view.ScrollMaximum(), int(Viewport::kScrollSteps));
    view.ScrollToValue(view.ScrollMaximum());
    EXPECT_EQ(view.FirstColumn(), view.LastFirstColumn());
    EXPECT_EQ(view.ScrollValue(), view.ScrollMaximum());
    view.ScrollToValue(int(Viewport::kScrollSteps / 2));
    EXPECT_EQ(view.FirstColumn(), view.LastFirstColumn() / 2);
    EXPECT_EQ(view.ScrollPage(), 15); // 1000 of 64 * 2^30 columns, in 2^30 steps
    view.ScrollToValue(0);
    EXPECT_EQ(view.FirstColumn(), 0u);
}

TEST(Scroll, AShortTableInColumns)
{
    Viewport view;
    view.Reset(1'000'000, 1000);
    ASSERT_TRUE(view.ZoomAtColumn(ZoomStep::In, 0));
    EXPECT_EQ(view.ScrollMaximum(), int(view.LastFirstColumn()));
    EXPECT_EQ(view.ScrollPage(), 1000);
    view.ScrollToValue(77);
    EXPECT_EQ(view.FirstColumn(), 77u);
    EXPECT_EQ(view.ScrollValue(), 77);
}

TEST(EmptyTable, NothingShownNothingMoves)
{
    Viewport view;
    view.Reset(0, 1000);
    EXPECT_EQ(view.ShownColumns(), 0u);
    EXPECT_FALSE(view.CanZoomIn());
    EXPECT_FALSE(view.CanZoomOut());
    view.MoveCursor(4);
    view.End();
    EXPECT_EQ(view.Cursor(), 0u);
    EXPECT_EQ(view.ColumnOfWord(0), std::nullopt);
}

} // namespace

// SPDX-License-Identifier: MIT
// The pattern view driven by its controls: pixels at known words and lanes
// (high, low, a transition, the cursor line) at known zooms, the wheel and
// the keys changing the view, the scroll bar and a drag panning it, the
// lanes switch and the read-out.
#include "app/patternview/PatternPanel.h"
#include "app/patternview/PatternView.h"
#include "tests/app/patternview/LaneLevel.h"
#include "preview/LanePreview.h"
#include "preview/PatternPreview.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

// 1080 pixels: 1000 plot columns between the margins.
constexpr int kWidth = 1000 + 64 + 16;

std::shared_ptr<const RunTable> Runs(std::initializer_list<WordRun> runs)
{
    auto table = std::make_shared<RunTable>();
    for (const WordRun& run : runs)
        table->Append(run.Word, run.Count);
    return table;
}

} // namespace

class PatternViewTest : public QObject {
    Q_OBJECT

    PatternPanel* panel_ = nullptr;
    PatternView* view_ = nullptr;

    void Wheel(int column, int delta)
    {
        const QPointF at(view_->PlotLeft() + column, 100);
        QWheelEvent event(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    LaneLayout Layout() const { return LaneLayout(view_->viewport()->size(), false); }

private slots:
    void init()
    {
        panel_ = new PatternPanel;
        view_ = panel_->findChild<PatternView*>(QStringLiteral("PatternView"));
        QVERIFY(view_);
        panel_->resize(kWidth + 40, 700);
        panel_->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel_));
        view_->resize(kWidth, 640);
        QCOMPARE(view_->viewport()->width(), kWidth);
    }
    void cleanup() { delete panel_; }

    // Every control found by its object name, each with an accessible name.
    void controlsHaveNames()
    {
        for (const char* name :
             {"PatternView", "PatternScrollBar", "LanesSwitch", "CursorReadout"}) {
            auto* widget = panel_->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(widget, name);
            QVERIFY2(!widget->accessibleName().isEmpty(), name);
        }
    }

    // A word a column: each lane at its level, the step drawn in its column.
    void lanesAtAWordAColumn()
    {
        // Words 0-499: 0001; 500-999: 8002.
        view_->SetTable(Runs({{0x0001, 500}, {0x8002, 500}}));
        QCOMPARE(view_->View().Scale(), (ViewScale{1, 1}));
        // One jump in 1000 words: a DAC's square, by preview's rule.
        QVERIFY(!view_->Lanes());
        view_->SetLanes(true);
        const QImage image = view_->Render();
        const LaneLayout layout = Layout();
        QCOMPARE(LevelAt(image, layout, 250, 0), 'H');
        QCOMPARE(LevelAt(image, layout, 250, 1), 'L');
        QCOMPARE(LevelAt(image, layout, 250, 15), 'L');
        QCOMPARE(LevelAt(image, layout, 500, 0), 'B');
        QCOMPARE(LevelAt(image, layout, 500, 15), 'B');
        QCOMPARE(LevelAt(image, layout, 501, 15), 'H');
        QCOMPARE(LevelAt(image, layout, 750, 0), 'L');
        QCOMPARE(LevelAt(image, layout, 750, 1), 'H');
        QCOMPARE(LevelAt(image, layout, 750, 7), 'L');
    }

    // A million runs of one word, bit 0 alternating: at the whole table a
    // column holds 1000 words, both levels; zoomed to single words, one.
    void aMillionRunsWholeAndZoomed()
    {
        auto table = std::make_shared<RunTable>();
        for (uint32_t word = 0; word < 1'000'000; ++word)
            table->Append(uint16_t((word & 1) | 0x4000), 1);
        view_->SetTable(table);
        view_->SetLanes(true);
        QImage image = view_->Render();
        QCOMPARE(LevelAt(image, Layout(), 123, 0), 'B');
        QCOMPARE(LevelAt(image, Layout(), 123, 14), 'H');
        QCOMPARE(LevelAt(image, Layout(), 123, 13), 'L');
        // Ten notches in at column 0: 1 word a column, word 0 in column 0.
        Wheel(0, 10 * 120);
        QCOMPARE(view_->View().Scale(), (ViewScale{1, 1}));
        image = view_->Render();
        QCOMPARE(LevelAt(image, Layout(), 1, 0), 'B'); // word 1 rises from word 0
        QCOMPARE(LevelAt(image, Layout(), 1, 14), 'H');
    }

    // Words 64 columns wide: the word's columns hold its level, its first
    // the step from the word before.
    void aWordSeveralColumnsWide()
    {
        view_->SetTable(Runs({{0x0000, 2000}, {0x0001, 3}, {0x0000, 2000}}));
        view_->SetLanes(true);
        QTest::keyClick(view_, Qt::Key_Home);
        // 4003 words over 1000 columns: an arrow moves 4 words.
        for (int i = 0; i < 500; ++i)
            QTest::keyClick(view_, Qt::Key_Right);
        QCOMPARE(view_->View().Cursor(), size_t(2000));
        while (view_->View().CanZoomIn())
            QTest::keyClick(view_, Qt::Key_Plus);
        QCOMPARE(view_->View().Scale(), (ViewScale{1, 64}));
        const std::optional<int> column = view_->View().ColumnOfWord(2000);
        QVERIFY(column && *column + 3 * 64 <= 1000);
        const QImage image = view_->Render();
        const LaneLayout layout = Layout();
        QCOMPARE(LevelAt(image, layout, *column + 1, 0), 'H');
        QCOMPARE(LevelAt(image, layout, *column + 3 * 64 - 1, 0), 'H');
        QCOMPARE(LevelAt(image, layout, *column + 3 * 64, 0), 'B');
        QCOMPARE(LevelAt(image, layout, *column + 3 * 64 + 1, 0), 'L');
        // The cursor line over the word's first column, down the lanes.
        QCOMPARE(image.pixel(layout.Lanes().left() + *column, layout.Lanes().top()), kCursorColour);
        QCOMPARE(image.pixel(layout.Lanes().left() + *column, layout.Lanes().bottom()),
                 kCursorColour);
    }

    // The wheel zooms about the word under the pointer, in and out.
    void wheelZoomsAboutThePointer()
    {
        view_->SetTable(Runs({{0x0001, uint32_t(kMostPatternWords)}}));
        view_->SetLanes(true);
        // The word under the pointer (a column's first) stays under it.
        for (int notch = 0; notch < 4; ++notch) {
            const size_t word = view_->View().WordAtColumn(700);
            Wheel(700, 120);
            QCOMPARE(view_->View().ColumnOfWord(word), std::optional<int>(700));
        }
        QCOMPARE(view_->View().Scale(), (ViewScale{1 << 17, 1}));
        const QImage image = view_->Render();
        QCOMPARE(LevelAt(image, Layout(), 700, 0), 'H');
        Wheel(700, -40 * 120);
        QVERIFY(view_->View().WholeTable());
    }

    // Home and End, the page keys and the scroll bar pan; a drag too.
    void keysScrollBarAndDragPan()
    {
        view_->SetTable(Runs({{0x0001, 500'000}, {0x0002, 500'000}}));
        Wheel(500, 4 * 120); // 64 words a column: 15625 columns
        auto* bar = panel_->findChild<QScrollBar*>(QStringLiteral("PatternScrollBar"));
        QVERIFY(bar);
        QCOMPARE(bar->maximum(), int(view_->View().LastFirstColumn()));
        QTest::keyClick(view_, Qt::Key_End);
        QCOMPARE(view_->View().FirstColumn(), view_->View().LastFirstColumn());
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(view_->View().Cursor(), size_t(999'999));
        QTest::keyClick(view_, Qt::Key_Home);
        QCOMPARE(view_->View().FirstColumn(), uint64_t(0));
        QTest::keyClick(view_, Qt::Key_PageDown);
        QCOMPARE(view_->View().FirstColumn(), uint64_t(1000));
        bar->setValue(5000);
        QCOMPARE(view_->View().FirstColumn(), uint64_t(5000));
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, QPoint(600, 100));
        QTest::mouseMove(view_->viewport(), QPoint(500, 100));
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, QPoint(500, 100));
        QCOMPARE(view_->View().FirstColumn(), uint64_t(5100));
        QCOMPARE(bar->value(), 5100);
    }

    // A click puts the cursor on the word; the read-out follows, with the
    // window's decimal symbol, and the cursor line is drawn there.
    void clickAndArrowsMoveTheCursorAndItsReadout()
    {
        view_->SetTable(Runs({{0x1234, 300}, {0xABCD, 700}}));
        view_->SetClockKhz(3);
        auto* readout = panel_->findChild<QLabel*>(QStringLiteral("CursorReadout"));
        QVERIFY(readout);
        QSignalSpy moved(view_, &PatternView::CursorMoved);
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {},
                          QPoint(view_->PlotLeft() + 1, 100));
        QCOMPARE(view_->View().Cursor(), size_t(1));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(readout->text(),
                 QStringLiteral("word 1   333.33333 µs   0x1234   0001 0010 0011 0100"));
        view_->setLocale(QLocale(QLocale::German));
        QTest::keyClick(view_, Qt::Key_Right);
        QCOMPARE(view_->View().Cursor(), size_t(2));
        QCOMPARE(readout->text(),
                 QStringLiteral("word 2   666,66667 µs   0x1234   0001 0010 0011 0100"));
        view_->SetClockKhz(0);
        view_->SetHexStyle(HexStyle::PatternFile);
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {},
                          QPoint(view_->PlotLeft() + 400, 100));
        QCOMPARE(readout->text(), QStringLiteral("word 400   ABCD   1010 1011 1100 1101"));
        const QImage image = view_->Render();
        const LaneLayout layout = Layout();
        QCOMPARE(image.pixel(layout.Lanes().left() + 400, layout.Lanes().center().y()),
                 kCursorColour);
        QVERIFY(image.pixel(layout.Lanes().left() + 401, layout.Lanes().top() + 1)
                != kCursorColour);
    }

    // A DAC pattern shows its analog trace; the switch turns it into lanes.
    void theSwitchBetweenAnalogAndLanes()
    {
        auto sine = std::make_shared<RunTable>();
        for (int i = 0; i < 1024; ++i)
            sine->Append(uint16_t(32767.5 + 32767.5 * std::sin(i * 2 * M_PI / 1024)), 1);
        view_->SetTable(sine);
        auto* lanes = panel_->findChild<QCheckBox*>(QStringLiteral("LanesSwitch"));
        QVERIFY(lanes);
        QVERIFY(!view_->Lanes());
        QVERIFY(!lanes->isChecked());
        const PreviewLayout analog(view_->viewport()->size());
        QImage image = view_->Render();
        // Word 256 of 1024 is the sine's top, at about column 250.
        const int x = analog.Analog().left() + 250;
        int traced = 0;
        for (int y = analog.Analog().top(); y < analog.Analog().top() + 8; ++y)
            traced += image.pixel(x, y) == kAnalogTraceColour;
        QVERIFY(traced > 0);
        lanes->click();
        QVERIFY(view_->Lanes());
        image = view_->Render();
        QCOMPARE(image.pixel(x, analog.ValueY(0xFFFF)) == kAnalogTraceColour, false);
        QCOMPARE(LevelAt(image, Layout(), 250, 15), 'H');
    }
};

QTEST_MAIN(PatternViewTest)
#include "PatternViewTest.moc"

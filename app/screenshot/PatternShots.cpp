// SPDX-License-Identifier: MIT
#include "app/screenshot/PatternShots.h"

#include "app/compose/SignalTable.h"
#include "app/pattern/PatternWindow.h"
#include "app/patternview/PatternPanel.h"
#include "app/patternview/PatternView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>

#include <cstdio>

namespace {

// Composes a fixed port in a Pattern window, steers its view with key and mouse events as a user
// would, and writes two PNG files. Layout and form come first, then the zoom, then the click,
// because the zoom depends on the view's width and table, and the clicked word on the zoom. The
// clock here serves both the window and the port's rate.
constexpr uint32_t kClockKhz = 1000;
// About this many words across the zoomed view: a UART frame and more.
constexpr uint64_t kShownWords = 300;
// The cursor's column: in the UART's first frame.
constexpr int kCursorColumn = 180;

// Only the fields listed, by their index in Values, replace the defaults; an empty list keeps the
// default row for that kind and bit.
SignalRow Row(Kind kind, int bit, std::initializer_list<std::pair<size_t, const char*>> values)
{
    SignalRow row = DefaultRowAt(kind, bit);
    for (const auto& [field, text] : values)
        row.Values[field].Text = text;
    return row;
}

// sendEvent returns after the widget has handled the key, so the zoom loop below can read the new
// scale straight away.
void Key(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

bool Save(QWidget& widget, const QString& file)
{
    if (widget.grab().save(file, "PNG"))
        return true;
    std::fprintf(stderr, "ddsgen-screenshot: cannot write %s\n", qPrintable(file));
    return false;
}

} // namespace

PortForm DocumentedPort()
{
    PortForm port;
    port.Rows = {
        Row(Kind::Clock, 0, {}),
        Row(Kind::Counter, 1, {{0, "1-4"}, {1, "2"}}),
        Row(Kind::Prbs, 5, {}),
        Row(Kind::Gray, 8, {{0, "8-10"}, {1, "8"}}),
        Row(Kind::Sequence, 12, {{1, "0011101"}}),
        Row(Kind::Uart, 13, {{1, "100000"}}),
        Row(Kind::Constant, 14, {{0, "14-15"}, {1, "2"}}),
    };
    port.RateKhz = kClockKhz;
    return port;
}

int SavePatternShots(const QString& viewFile, const QString& composeFile)
{
    PatternWindow window(nullptr);
    window.SetClockKhz(kClockKhz);
    window.resize(1280, 900);
    window.show();
    auto* signalTable = window.findChild<SignalTable*>(QStringLiteral("SignalTable"));
    auto* panel = window.findChild<PatternPanel*>(QStringLiteral("PatternPanel"));
    auto* panes = window.findChild<QSplitter*>(QStringLiteral("PatternPanes"));
    if (!signalTable || !panel || !panes) {
        std::fprintf(stderr, "ddsgen-screenshot: the Pattern window lacks its signal table, "
                             "view or panes\n");
        return 1;
    }
    panes->setSizes({480, 300});
    QApplication::processEvents();
    signalTable->SetForm(DocumentedPort());
    if (!signalTable->Report().Composable()) {
        std::fprintf(stderr, "ddsgen-screenshot: the port does not compose: %s\n",
                     signalTable->Report().Fault.c_str());
        return 1;
    }
    PatternView* view = panel->View();
    // SetTable picks the mode from the table's words, so lanes are asked for explicitly once the
    // form is set.
    view->SetLanes(true);
    Key(view, Qt::Key_Home);
    // Words across the plot's full width: 1000 columns at 2 words a column make 2000, at 4 columns
    // a word 250.
    const auto shown = [&] {
        const ViewScale scale = view->View().Scale();
        return uint64_t(view->View().Columns()) * scale.Words / scale.Columns;
    };
    // CanZoomIn ends the loop when the closest zoom still shows more than kShownWords.
    while (shown() > kShownWords && view->View().CanZoomIn())
        Key(view, Qt::Key_Plus);
    const QPointF at(view->PlotLeft() + kCursorColumn, view->viewport()->height() / 2);
    QMouseEvent click(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &click);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
    QApplication::processEvents();
    // Kept in a variable so that the second file is written even when the first fails; the result
    // is then still 1.
    const bool saved = Save(*panel, viewFile);
    return Save(window, composeFile) && saved ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// 12. A repaint of the pattern view: the longest table in one run and a
// table of a million runs, at the whole table and at a word a column.
#include "app/patternview/PatternView.h"
#include "bench/Figures.h"
#include "bench/Measure.h"

#include <QApplication>
#include <QKeyEvent>

namespace bench {

double PatternViewRepaintSeconds(const std::shared_ptr<const RunTable>& table, bool singleWords,
                                 double seconds)
{
    PatternView view;
    view.resize(1600, 600);
    view.SetTable(table);
    view.SetLanes(true);
    // The keys zoom about the cursor, on word 0, down to a word a column.
    while (singleWords && view.View().Scale().Words > 1) {
        QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        QApplication::sendEvent(&view, &plus);
    }
    size_t pixels = 0;
    const double perSecond = ItemsPerSecond(seconds, 1, [&] { pixels += view.Render().width(); });
    asm volatile("" : : "r"(pixels));
    return 1 / perSecond;
}

} // namespace bench

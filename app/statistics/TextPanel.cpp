// SPDX-License-Identifier: MIT
#include "app/statistics/TextPanel.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int Margin = 4;

} // namespace

TTextPanel::TTextPanel(QWidget* parent) : TFocusWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setMinimumHeight(120);
}

void TTextPanel::SetText(const QString& text)
{
    // The same text again costs neither a split nor a repaint.
    if (text == text_)
        return;
    text_ = text;
    lines_ = text.split(QLatin1Char('\n'));
    setAccessibleDescription(text);
    update();
}

void TTextPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetrics metrics = fontMetrics();
    const int step = metrics.lineSpacing();
    const int room = width() - 2 * Margin;
    int y = Margin + metrics.ascent();
    for (const QString& line : lines_) {
        // A line wider than the panel goes on after a blank that fits,
        // indented, so that nothing is cut off at the right.
        QString rest = line;
        // y is a baseline, so drawing stops once a whole line would fall below the panel.
        while (y - step <= height()) {
            // cut moves back from blank to blank until the left part fits. With "frames 100 late
            // 2" and a cut at index 10, "frames 100" is drawn and "  late 2" goes on to the next
            // line.
            qsizetype cut = rest.size();
            while (metrics.horizontalAdvance(rest.left(cut)) > room) {
                const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
                // The first two characters of a continued line are its indent; a cut there would
                // produce the same rest again and make no progress.
                if (blank <= 2)
                    break; // no blank to go on after: cut off
                cut = blank;
            }
            painter.drawText(Margin, y, rest.left(cut));
            y += step;
            if (cut >= rest.size())
                break;
            rest = QStringLiteral("  ") + rest.mid(cut + 1);
        }
    }
    PaintFocusFrame(painter);
}

void TTextPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        // Copies the text as it was set, without the line breaks and indents that painting adds.
        QGuiApplication::clipboard()->setText(text_);
        return;
    }
    QWidget::keyPressEvent(event);
}

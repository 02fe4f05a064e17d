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
    const int step = fontMetrics().lineSpacing();
    int y = Margin + fontMetrics().ascent();
    for (const QString& line : lines_) {
        if (y - step > height())
            break;
        painter.drawText(Margin, y, line);
        y += step;
    }
    PaintFocusFrame(painter);
}

void TTextPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(text_);
        return;
    }
    QWidget::keyPressEvent(event);
}

// SPDX-License-Identifier: MIT
// A pattern table as a timing diagram: the 16 bit lanes, or for a DAC
// pattern the analog trace above them (chosen as `ddspattern preview`
// chooses, and switched with SetLanes), drawn column by column from the
// table's runs, so that any table repaints in a few milliseconds. The
// wheel and + / - zoom (about the pointer; the keys about the cursor),
// dragging or the scroll bar pans, Home and End go to the ends, the arrow
// keys move the cursor, a click puts it on a word. The arithmetic is
// timing/Viewport's; this class only draws and takes the input.
#pragma once

#include "pattern/RunIndex.h"
#include "pattern/RunTable.h"
#include "timing/CursorTexts.h"
#include "timing/Viewport.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <memory>

inline constexpr QRgb kCursorColour = 0xFFD0302F;

class PatternView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Main thread, as every method.
    explicit PatternView(QWidget* parent = nullptr);

    // Shows the table (unchanged while shown) whole, the cursor on word 0,
    // as lanes or analog trace by LooksLikeSeparateBits.
    void SetTable(std::shared_ptr<const RunTable> table);
    // The word clock in kHz for the times shown; 0 for the external clock.
    void SetClockKhz(uint32_t clockKhz);
    void SetHexStyle(HexStyle style);
    // Lanes alone, or the analog trace above them.
    void SetLanes(bool lanes);
    bool Lanes() const { return lanes_; }

    const Viewport& View() const { return view_; }
    // The x of the plots' first column in the viewport.
    int PlotLeft() const;
    // The read-out of the cursor's word; empty for an empty table.
    QString CursorText() const;
    // What a paint of the viewport shows, as an image of its size.
    QImage Render();

signals:
    // The cursor moved (or what its read-out says changed): the new text.
    void CursorMoved(const QString& text);
    void LanesChanged(bool lanes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Paint(QPaintDevice* device, QSize size);
    // The plots' columns for the viewport's size and the mode.
    int PlotColumns() const;
    int ColumnAt(int x) const;
    // After any change: the scroll bar, a repaint, the read-out.
    void Changed();

    std::shared_ptr<const RunTable> table_;
    std::unique_ptr<RunIndex> index_;
    Viewport view_;
    uint32_t clockKhz_ = 0;
    HexStyle hexStyle_ = HexStyle::Prefixed;
    bool lanes_ = true;
    bool syncing_ = false; // the scroll bar being set from the view
    QString shownText_;
    int dragX_ = 0;
    uint64_t dragFirst_ = 0;
};

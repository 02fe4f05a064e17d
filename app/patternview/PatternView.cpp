// SPDX-License-Identifier: MIT
#include "app/patternview/PatternView.h"

#include "plot/PlotPainter.h"
#include "preview/LanePreview.h"
#include "preview/PatternPreview.h"
#include "text/FormatG8.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A wheel's notch, in eighths of a degree.
constexpr int kNotch = 120;

// Columns is tested first, so one word to one column reads as words a column. 1 word to 4 columns
// gives "a word 4 columns wide"; 3 words to 2 columns takes the last form.
QString ScaleText(const ViewScale& scale)
{
    if (scale.Columns == 1)
        return QStringLiteral("%1 words a column").arg(scale.Words);
    if (scale.Words == 1)
        return QStringLiteral("a word %1 columns wide").arg(scale.Columns);
    return QStringLiteral("%1 words to %2 columns").arg(scale.Words).arg(scale.Columns);
}

} // namespace

PatternView::PatternView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PatternView"));
    setAccessibleName(QStringLiteral("Pattern timing diagram"));
    horizontalScrollBar()->setObjectName(QStringLiteral("PatternScrollBar"));
    horizontalScrollBar()->setAccessibleName(QStringLiteral("Pattern position"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Qt then doesn't clear the viewport before a paint, so Paint has to cover all of it itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(kMinimumPreviewSize);
    view_.Reset(0, PlotColumns());
}

// A null table counts as an empty one: index_ becomes null too, and the word count of 0 keeps the
// lane check and the read-out from dereferencing either.
void PatternView::SetTable(std::shared_ptr<const RunTable> table)
{
    table_ = std::move(table);
    index_ = table_ ? std::make_unique<RunIndex>(*table_) : nullptr;
    const size_t words = table_ ? table_->size() : 0;
    const bool lanes = words == 0 || LooksLikeSeparateBits(*table_, {0, words});
    lanes_ = lanes;
    view_.Reset(words, PlotColumns());
    // Sent even when the mode is the same as before. lanes_ is already set, so a listener that
    // calls SetLanes with this value returns at once.
    emit LanesChanged(lanes_);
    Changed();
}

void PatternView::SetClockKhz(uint32_t clockKhz)
{
    clockKhz_ = clockKhz;
    view_.Resize(PlotColumns());
    Changed();
}

void PatternView::SetHexStyle(HexStyle style)
{
    hexStyle_ = style;
    Changed();
}

void PatternView::SetLanes(bool lanes)
{
    if (lanes == lanes_)
        return;
    lanes_ = lanes;
    view_.Resize(PlotColumns());
    emit LanesChanged(lanes_);
    Changed();
}

int PatternView::PlotLeft() const
{
    return plot::LeftMargin;
}

// At least 1, so that ColumnAt's clamp has a valid range even when the viewport is narrower than
// the two margins.
int PatternView::PlotColumns() const
{
    return std::max(1, viewport()->width() - plot::LeftMargin - plot::RightMargin);
}

// Positions outside the plot take its nearest column: with 800 columns, 5 pixels left of the plot
// gives 0, and 900 right of its start gives 799.
int PatternView::ColumnAt(int x) const
{
    return std::clamp(x - PlotLeft(), 0, PlotColumns() - 1);
}

QString PatternView::CursorText() const
{
    if (view_.Words() == 0)
        return {};
    const std::string separator = DecimalSymbol(locale().decimalPoint().toStdString());
    return QString::fromStdString(CursorReadoutText(view_.Cursor(), index_->WordAt(view_.Cursor()),
                                                    clockKhz_, hexStyle_, separator));
}

void PatternView::Changed()
{
    QScrollBar* bar = horizontalScrollBar();
    // setRange and setValue can call scrollContentsBy at once; without the flag, a value the bar
    // clamped to its new range would be written back into view_. The range goes first because
    // setValue clamps to it.
    syncing_ = true;
    bar->setRange(0, view_.ScrollMaximum());
    bar->setPageStep(view_.ScrollPage());
    // A page of 1000 steps by 50; a page of 10 would step by 0 without the lower limit.
    bar->setSingleStep(std::max(1, view_.ScrollPage() / 20));
    bar->setValue(view_.ScrollValue());
    syncing_ = false;
    viewport()->update();
    const QString text = CursorText();
    if (text != shownText_) {
        // Stored before the signal, so that a slot leading back here doesn't send the same text
        // again.
        shownText_ = text;
        emit CursorMoved(text);
    }
}

QImage PatternView::Render()
{
    QImage image(viewport()->size(), QImage::Format_RGB32);
    Paint(&image, image.size());
    return image;
}

void PatternView::paintEvent(QPaintEvent*)
{
    Paint(viewport(), viewport()->size());
}

void PatternView::Paint(QPaintDevice* device, QSize size)
{
    plot::PlotPainter plot(device);
    QPainter& painter = plot.Painter();
    painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgb(kPreviewBackground));
    const QString title =
        view_.Words()
            ? QStringLiteral("%1 words, %2").arg(view_.Words()).arg(ScaleText(view_.Scale()))
            : QStringLiteral("No pattern");
    plot.Title(QRect(plot::LeftMargin, 0, PlotColumns(), plot::TitleBand), title);
    const ColumnGrid grid = view_.Grid();
    // With no columns shown, only the frame is drawn, and table_ and index_ are not dereferenced.
    const size_t shown = view_.ShownColumns();
    const std::optional<int> cursor = view_.ColumnOfWord(view_.Cursor());
    QRect plotted;
    if (lanes_) {
        const std::optional<double> clock =
            clockKhz_ ? std::optional<double>(clockKhz_) : std::nullopt;
        const LaneLayout layout(size, clock.has_value());
        DrawLaneFrame(plot, layout);
        if (shown) {
            DrawLaneAxis(plot, layout, grid, view_.Words(), clock, locale());
            DrawLaneTraces(painter, layout, *table_, *index_, grid, shown);
        }
        plotted = layout.Lanes();
    } else {
        const PreviewLayout layout(size);
        DrawPreviewFrame(plot, layout);
        if (shown) {
            DrawPreviewAxis(plot, layout, grid, view_.Words());
            DrawPreviewTraces(painter, layout, *table_, *index_, grid, shown);
        }
        // united also takes in what lies between its rectangles, so the cursor's line runs
        // unbroken from the analog plot through the outermost lanes.
        plotted = layout.Analog().united(layout.Lane(0)).united(layout.Lane(kPortBits - 1));
    }
    if (cursor)
        painter.fillRect(plotted.left() + *cursor, plotted.top(), 1, plotted.height(),
                         QColor::fromRgb(kCursorColour));
}

void PatternView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    view_.Resize(PlotColumns());
    Changed();
}

void PatternView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int column = ColumnAt(int(event->position().x()));
    if (delta.y() != 0) {
        const ZoomStep step = delta.y() > 0 ? ZoomStep::In : ZoomStep::Out;
        // A delta below one notch still zooms one step and 240 zooms two, each about the same
        // column.
        for (int notches = std::max(1, std::abs(delta.y()) / kNotch); notches > 0; --notches)
            view_.ZoomAtColumn(step, column);
    } else if (delta.x() != 0) {
        // One notch sideways pans a tenth of the plot: 120 over 800 columns gives -80. The delta
        // is widened first, so the product is worked out in 64 bits.
        view_.PanColumns(-int64_t(delta.x()) * PlotColumns() / (10 * kNotch));
    }
    event->accept();
    Changed();
}

void PatternView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        view_.ZoomAtWord(ZoomStep::In, view_.Cursor());
        break;
    case Qt::Key_Minus:
        view_.ZoomAtWord(ZoomStep::Out, view_.Cursor());
        break;
    case Qt::Key_Left:
        view_.MoveCursor(-1);
        break;
    case Qt::Key_Right:
        view_.MoveCursor(1);
        break;
    case Qt::Key_PageUp:
        view_.PanPages(-1);
        break;
    case Qt::Key_PageDown:
        view_.PanPages(1);
        break;
    case Qt::Key_Home:
        view_.Home();
        break;
    case Qt::Key_End:
        view_.End();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    Changed();
}

void PatternView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || view_.Words() == 0)
        return;
    const int x = int(event->position().x());
    dragX_ = x;
    dragFirst_ = view_.FirstColumn();
    const uint64_t first = view_.FirstColumn();
    view_.SetCursor(view_.WordAtColumn(ColumnAt(x)));
    // A click shows the word where it was clicked: the view stays.
    view_.ScrollTo(first);
    Changed();
}

void PatternView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Measured from the press, not from the last move, so rounding doesn't build up over a drag.
    // Pressed at x 400 with first column 1000, a move to 450 scrolls to 950.
    const int64_t moved = int64_t(event->position().x()) - dragX_;
    // The floor of 0 keeps a long drag to the right from turning into a huge unsigned column.
    view_.ScrollTo(uint64_t(std::max<int64_t>(0, int64_t(dragFirst_) - moved)));
    Changed();
}

// Reads the bar's absolute value instead of the distances passed, and Changed repaints the
// viewport rather than shifting its pixels.
void PatternView::scrollContentsBy(int, int)
{
    if (syncing_)
        return;
    view_.ScrollToValue(horizontalScrollBar()->value());
    Changed();
}

// SPDX-License-Identifier: MIT
#include "app/Controls.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

// Replaces QLabel's own painting, so the label shows its text only.
void TMnemonicLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // With the text "&Output Clock", the flag added to the alignment draws "Output Clock" with the
    // O underlined.
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextShowMnemonic,
                          option.palette, isEnabled(), text(), foregroundRole());
}

TFixedHeightItems::TFixedHeightItems(int height, QObject* parent)
    : QStyledItemDelegate(parent), Height(height)
{
}

QSize TFixedHeightItems::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width stays as the base class measured it from the item's content.
    size.setHeight(Height);
    return size;
}

// SPDX-License-Identifier: MIT
// Small control kinds the window needs beyond what Qt offers as is.
#pragma once

#include <QLabel>
#include <QStyledItemDelegate>

// A label that shows an '&' in its text as an underline under the next
// character, without binding a key to it.
class TMnemonicLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Gives every item of a list box the same height.
class TFixedHeightItems : public QStyledItemDelegate {
public:
    TFixedHeightItems(int height, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int Height;
};

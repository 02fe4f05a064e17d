// SPDX-License-Identifier: MIT
#include "app/BoardItems.h"

#include <QListWidgetItem>
#include <QVariant>

QListWidgetItem* NewBoardItem(const BoardInfo& board)
{
    // BoardItemText is valid UTF-8, so the list shows exactly its characters.
    auto* item = new QListWidgetItem(QString::fromStdString(BoardItemText(board)));
    item->setData(Qt::UserRole, QVariant::fromValue(board));
    return item;
}

std::optional<BoardInfo> BoardOf(const QListWidgetItem& item)
{
    const QVariant data = item.data(Qt::UserRole);
    if (!data.canConvert<BoardInfo>())
        return std::nullopt;
    return data.value<BoardInfo>();
}

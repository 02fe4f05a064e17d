// SPDX-License-Identifier: MIT
// The device list's items: each shows a board's line and keeps the board it
// shows, so nothing about the board is ever read back from the text.
#pragma once

#include <optional>

#include <QMetaType>

#include "discovery/BoardList.h"

class QListWidgetItem;

Q_DECLARE_METATYPE(BoardInfo)

// Main thread: a new item showing BoardItemText of `board`, holding `board`.
QListWidgetItem* NewBoardItem(const BoardInfo& board);

// Main thread: the board an item holds; none for an item made otherwise.
std::optional<BoardInfo> BoardOf(const QListWidgetItem& item);

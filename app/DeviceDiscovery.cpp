// SPDX-License-Identifier: MIT
// Board detection and the choice of a board.
#include <QListWidget>
#include <QSignalBlocker>

#include "app/BoardItems.h"
#include "app/MainForm.h"

void TMainForm::DetectButtonClick(QObject*)
{
    const std::vector<BoardInfo> boards = DetectBoards();
    {
        // Selecting in code is not a user's click: DeviceListClick runs once, below.
        const QSignalBlocker quiet(DeviceList);
        DeviceList->clear();
        for (const BoardInfo& board : boards)
            DeviceList->addItem(NewBoardItem(board));
        // The last board found, or none.
        DeviceList->setCurrentRow(DeviceList->count() - 1);
    }
    DeviceListClick(nullptr);
}

std::optional<BoardInfo> TMainForm::SelectedBoard() const
{
    const QList<QListWidgetItem*> selected = DeviceList->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return BoardOf(*selected.first());
}

void TMainForm::DeviceListClick(QObject*)
{
    const std::optional<BoardInfo> board = SelectedBoard();
    unit_.DeviceIndex = board ? int32_t(board->Index) : -1;
}

// Board detection and the choice of a board.
#include <QListWidget>
#include <QSignalBlocker>

#include "app/MainForm.h"
#include "discovery/BoardList.h"

void TMainForm::DetectButtonClick(QObject*)
{
    const std::vector<BoardInfo> boards = DetectBoards();
    {
        // Selecting in code is not a user's click: DeviceListClick runs once, below.
        const QSignalBlocker quiet(DeviceList);
        DeviceList->clear();
        for (const BoardInfo& board : boards) {
            const std::string text = BoardItemText(board);
            DeviceList->addItem(QString::fromLatin1(text.data(), qsizetype(text.size())));
        }
        // The last board found, or no selection when there is none.
        DeviceList->setCurrentRow(DeviceList->count() - 1);
    }
    DeviceListClick(nullptr);
}

void TMainForm::DeviceListClick(QObject*)
{
    const QList<QListWidgetItem*> selected = DeviceList->selectedItems();
    if (selected.isEmpty()) {
        unit_.DeviceIndex = -1;
        return;
    }
    const QString text = selected.first()->text();
    unit_.DeviceIndex = text.left(text.indexOf(QLatin1Char(':'))).toInt();
}

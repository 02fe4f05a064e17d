// Board detection and the choice of a board.
#include <array>

#include <QListWidget>
#include <QSignalBlocker>

#include "app/MainForm.h"
#include "board/Velmar.h"

namespace {

constexpr uint32_t NameBufferSize = 256;

// "<index>: <name>[<id, upper-case hex, at least four digits>]"
QString DeviceItemText(uint32_t index, uint32_t productId, const char* name, uint32_t nameSize)
{
    return QString::number(index) + QStringLiteral(": ")
           + QString::fromLatin1(name, qsizetype(nameSize)) + QLatin1Char('[')
           + QStringLiteral("%1").arg(productId, 4, 16, QLatin1Char('0')).toUpper()
           + QLatin1Char(']');
}

} // namespace

void TMainForm::DetectButtonClick(QObject*)
{
    uint32_t mask = GetDevices();
    int remembered = -1;
    {
        // Selecting in code is not a user's click: DeviceListClick runs once, below.
        const QSignalBlocker quiet(DeviceList);
        DeviceList->clear();
        for (uint32_t index = 0; mask != 0; mask >>= 1, ++index) {
            if ((mask & 1u) == 0)
                continue;
            std::array<char, NameBufferSize> name{};
            uint32_t nameSize = NameBufferSize;
            uint32_t productId = 0;
            QueryDeviceInfo(index, &productId, &nameSize, name.data(), nullptr, nullptr);
            // A library that reports more than it was given still only filled the buffer.
            nameSize = std::min(nameSize, NameBufferSize);
            DeviceList->addItem(DeviceItemText(index, productId, name.data(), nameSize));
            remembered = DeviceList->count() - 1;
        }
        DeviceList->setCurrentRow(remembered);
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

// SPDX-License-Identifier: MIT
// Board detection and selection against the recording test board.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"

namespace {
const QByteArray SamplePattern("1234\n");

// What the recording board answers for one index. `ReportedSize` is kept apart from the name's
// length so that a row can report a size smaller or larger than the name.
struct Board {
    uint32_t Index;
    uint32_t ProductId;
    QByteArray Name;
    uint32_t ReportedSize;
};
} // namespace

// Lets addColumn and QFETCH carry the vector. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<Board>)

class DiscoveryTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so boards set by one row do
    // not reach the next.
    void init() { RecordingBoard().Reset(); }

    // Bit n of `mask` stands for board n. `deviceIndex` is the board expected to be selected after
    // detection: the last one in the list, or -1 when there is none.
    void detection_data()
    {
        QTest::addColumn<uint32_t>("mask");
        QTest::addColumn<std::vector<Board>>("boards");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("deviceIndex");
        QTest::newRow("no board") << 0u << std::vector<Board>{} << QStringList{} << -1;
        // 0x21 has bits 0 and 5 set. The last item is the selected one, hence 5.
        QTest::newRow("boards 0 and 5")
            << 0x21u << std::vector<Board>{{0, 0x1F, "First", 5}, {5, 0x4D31, "Fifth", 5}}
            << QStringList{"0: First[001F]", "5: Fifth[4D31]"} << 5;
        // The highest bit of the 32-bit mask, which would be the sign bit if the mask were handled
        // as a signed number.
        QTest::newRow("index 31") << 0x80000000u << std::vector<Board>{{31, 0xABCD, "Top", 3}}
                                  << QStringList{"31: Top[ABCD]"} << 31;
        // The name brings a colon and digits of its own, yet the selected index must stay 3.
        QTest::newRow("colon in the name")
            << 0x8u << std::vector<Board>{{3, 1, "DIO:16 port:A", 13}}
            << QStringList{"3: DIO:16 port:A[0001]"} << 3;
        // The size decides, not the bytes: "Hidden" does not appear. The id 0x10 is padded to four
        // hex digits.
        QTest::newRow("name size 0")
            << 0x4u << std::vector<Board>{{2, 0x10, "Hidden", 0}} << QStringList{"2: [0010]"} << 2;
        // Six of the eleven characters are reported, which leaves "Longer".
        QTest::newRow("name cut to the reported size")
            << 0x1u << std::vector<Board>{{0, 0x12, "Longer name", 6}}
            << QStringList{"0: Longer[0012]"} << 0;
        // Four digits are the least width of an id, not the greatest: 0x12345 keeps all five.
        QTest::newRow("product id above FFFF")
            << 0x2u << std::vector<Board>{{1, 0x12345, "Wide", 4}} << QStringList{"1: Wide[12345]"}
            << 1;
        // The query offers 256 bytes, so a reported 300 must not make the reader go past them.
        QTest::newRow("reported size above the buffer")
            << 0x1u << std::vector<Board>{{0, 0xFFFFFFFF, QByteArray(256, 'n'), 300}}
            << QStringList{"0: " + QString(256, 'n') + "[FFFFFFFF]"} << 0;
        // A name ends at its first NUL byte too, and is UTF-8; what would
        // break or reorder the line, or does not decode, shows as U+FFFD.
        QTest::newRow("name ends at a NUL")
            << 0x1u << std::vector<Board>{{0, 0x12, QByteArray("Name\0rest", 9), 9}}
            << QStringList{"0: Name[0012]"} << 0;
        // The size counts bytes: these six characters take 3 + 2 + 1 + 2 = 8.
        QTest::newRow("UTF-8 name")
            << 0x1u << std::vector<Board>{{0, 0x12, "Caf\xC3\xA9 \xD9\xA1", 8}}
            << QStringList{QStringLiteral("0: Caf\u00E9 \u0661[0012]")} << 0;
        // The literal is split after \x7F because the D that follows is a hex digit and would
        // become part of the escape.
        QTest::newRow("control characters")
            << 0x1u
            << std::vector<Board>{{0, 0x12,
                                   "A\nB\tC\x7F"
                                   "D\r",
                                   8}}
            << QStringList{QStringLiteral("0: A\uFFFDB\uFFFDC\uFFFDD\uFFFD[0012]")} << 0;
        // 0xFF can start no UTF-8 sequence and the final 0xC3 lacks its second byte; each becomes
        // one U+FFFD.
        QTest::newRow("invalid UTF-8")
            << 0x1u << std::vector<Board>{{0, 0x12, "\xFFok\xC3", 4}}
            << QStringList{QStringLiteral("0: \uFFFDok\uFFFD[0012]")} << 0;
        // The bytes are U+202E, "evil" and U+2028, 3 + 4 + 3 = 10. The split keeps the e of "evil"
        // out of the \xAE escape.
        QTest::newRow("right-to-left override and line separator")
            << 0x1u
            << std::vector<Board>{{0, 0x12,
                                   "\xE2\x80\xAE"
                                   "evil\xE2\x80\xA8",
                                   10}}
            << QStringList{QStringLiteral("0: \uFFFDevil\uFFFD[0012]")} << 0;
    }

    // The boards are set up before the form is created, because the list is expected to be filled
    // without a press of the detect button.
    void detection()
    {
        QFETCH(uint32_t, mask);
        QFETCH(std::vector<Board>, boards);
        QFETCH(QStringList, items);
        QFETCH(int, deviceIndex);
        RecordingBoard().SetDevices(mask);
        for (const Board& board : boards)
            RecordingBoard().SetDeviceInfo(board.Index, board.ProductId, board.Name.toStdString(),
                                           board.ReportedSize);
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        auto* list = ControlNamed<QListWidget>(*form, "DeviceList");
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        QCOMPARE(shown, items);
        QCOMPARE(list->selectedItems().size(), items.isEmpty() ? 0 : 1);
        if (!items.isEmpty())
            QCOMPARE(list->currentRow(), items.size() - 1);
        QCOMPARE(form->Unit().DeviceIndex, deviceIndex);
    }

    // A call that fails and writes nothing leaves the size at 256 and the
    // zeroed buffer as it was: the name is empty, the id 0.
    void failingQueryShowsAnEmptyName()
    {
        // Boards 0 and 2. Both stay listed although their queries fail, since the mask alone says
        // which boards exist.
        RecordingBoard().SetDevices(0x5);
        RecordingBoardControl::SetCallResult(1);
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        auto* list = ControlNamed<QListWidget>(*form, "DeviceList");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("0: [0000]"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("2: [0000]"));
        QCOMPARE(form->Unit().DeviceIndex, 2);
    }

    void userSelectionAndRedetect()
    {
        RecordingBoard().SetDevices(0x21);
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        auto* list = ControlNamed<QListWidget>(*form, "DeviceList");
        QCOMPARE(form->Unit().DeviceIndex, 5);

        // The click goes to the viewport, the widget that receives the list's mouse events and
        // whose coordinates visualItemRect uses.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(form->Unit().DeviceIndex, 0);
        // The keys move on from the row the click made current: down to board 5, then up to board
        // 0 again.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(form->Unit().DeviceIndex, 5);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(form->Unit().DeviceIndex, 0);

        // Creating the form has already recorded calls, so only those after this count are
        // compared. Board 0 is selected at this point, so the return to 5 below shows that
        // detecting again selects the last board instead of keeping the user's choice.
        const std::size_t callsBefore = RecordingBoard().Calls().size();
        QTest::mouseClick(ControlNamed<QPushButton>(*form, "DetectButton"), Qt::LeftButton);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(form->Unit().DeviceIndex, 5);
        const std::vector<std::string> calls = RecordingBoard().Calls();
        // One mask query, then one info query per set bit in rising order, each offering 256
        // bytes.
        QCOMPARE(std::vector<std::string>(calls.begin() + long(callsBefore), calls.end()),
                 (std::vector<std::string>{"GetDevices()", "QueryDeviceInfo(0, 256)",
                                           "QueryDeviceInfo(5, 256)"}));
    }

    // Starts from the board 0 that a reset recording board reports. Once the mask is empty, the
    // old item and the old index must both be gone, so the selection falls back to -1.
    void redetectFindsNoBoardAnyMore()
    {
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        QCOMPARE(form->Unit().DeviceIndex, 0);
        RecordingBoard().SetDevices(0);
        QTest::mouseClick(ControlNamed<QPushButton>(*form, "DetectButton"), Qt::LeftButton);
        QCOMPARE(ControlNamed<QListWidget>(*form, "DeviceList")->count(), 0);
        QCOMPARE(form->Unit().DeviceIndex, -1);
    }
};

// Supplies main with the Qt application object that the widgets need. The .moc file is included
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(DiscoveryTest)
#include "DiscoveryTest.moc"

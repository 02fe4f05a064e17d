// SPDX-License-Identifier: MIT
// The device list's items on the recording board: for names of every kind
// (NULs, UTF-8, bytes that do not decode, characters that would break or
// reorder a line, random bytes) each item shows the board's one list line
// (BoardItemText, the line `ddsstream --list` writes) and holds the board
// detection found; the selection and a run's header take the board from
// there, whatever the item's text says.
#include <QListWidget>
#include <QTest>

#include "WindowFixture.h"
#include "app/BoardItems.h"

#include <algorithm>
#include <random>
#include <span>

namespace {

const QByteArray SamplePattern("1234\n");

// Qt's own reading of a name, as an independent check of BoardNameText:
// up to the first NUL, decoded by Qt, with U+FFFD for every character that
// would break the line or reorder it.
QString QtReading(const QByteArray& name)
{
    const qsizetype end = name.indexOf('\0');
    QString text = QString::fromUtf8(end < 0 ? name : name.left(end));
    const QChar::Direction reordering[] = {QChar::DirLRE, QChar::DirLRO, QChar::DirRLE,
                                           QChar::DirRLO, QChar::DirPDF, QChar::DirLRI,
                                           QChar::DirRLI, QChar::DirFSI, QChar::DirPDI};
    for (QChar& c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph
            || std::ranges::find(reordering, c.direction()) != std::end(reordering))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// The recording board reports these boards, each name's size its length.
void ReportBoards(std::span<const BoardInfo> boards)
{
    uint32_t mask = 0;
    for (const BoardInfo& board : boards) {
        mask |= 1u << board.Index;
        RecordingBoard().SetDeviceInfo(board.Index, board.ProductId, board.Name,
                                       uint32_t(board.Name.size()));
    }
    RecordingBoard().SetDevices(mask);
}

void CompareBoards(const BoardInfo& held, const BoardInfo& expected)
{
    QCOMPARE(held.Index, expected.Index);
    QCOMPARE(held.ProductId, expected.ProductId);
    QCOMPARE(QByteArray::fromStdString(held.Name), QByteArray::fromStdString(expected.Name));
}

} // namespace

class BoardItemsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingBoard().Reset(); }

    void names_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("plain") << QByteArray("Recording board") << QByteArray("DIO:16 port:A");
        QTest::newRow("empty and NUL") << QByteArray() << QByteArray("Name\0rest", 9);
        QTest::newRow("UTF-8") << QByteArray("Caf\xC3\xA9")
                               << QByteArray("\xD9\xA1\xF0\x9F\x98\x80");
        QTest::newRow("control characters") << QByteArray("A\nB\tC\x7F"
                                                          "D\r")
                                            << QByteArray("\xC2\x85 next line");
        QTest::newRow("invalid UTF-8")
            << QByteArray("\xFFok\xC3") << QByteArray("\xE0\x80\xED\xA0\x80");
        QTest::newRow("truncated sequences")
            << QByteArray("\xF4\x8D") << QByteArray("\xC2\xE4\x93\xF0");
        QTest::newRow("reordering and separators")
            << QByteArray("\xE2\x80\xAE"
                          "evil\xE2\x80\xA8")
            << QByteArray("\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\xA9");
        QTest::newRow("256 bytes") << QByteArray(256, 'n') << QByteArray(256, '\xC3');
        // Bytes decoders could read differently, at random.
        std::mt19937 random(11);
        const char tricky[] = "A\n\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xED\xEE"
                              "\xEF\xF0\xF1\xF4\xF5\xFF\xE2\xAE\xA8\xC3\xA9\xD9\xA1\x85";
        for (int row = 0; row < 100; ++row) {
            QByteArray names[2];
            for (QByteArray& name : names)
                for (unsigned length = random() % 12; length > 0; --length)
                    name += random() % 4 == 0 ? char(random() % 256)
                                              : tricky[random() % (sizeof tricky - 1)];
            QTest::newRow(("random " + std::to_string(row)).c_str()) << names[0] << names[1];
        }
    }

    // Boards 0 and 7 with these names: each item reads BoardItemText of its
    // board, which is Qt's reading of the name, and holds the board.
    void names()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        const BoardInfo boards[] = {{0, 0x1F, first.toStdString()},
                                    {7, 0x12345, second.toStdString()}};
        ReportBoards(boards);
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        auto* list = ControlNamed<QListWidget>(*form, "DeviceList");
        QCOMPARE(list->count(), 2);
        const QString ids[] = {QStringLiteral("001F"), QStringLiteral("12345")};
        for (int row = 0; row < 2; ++row) {
            const BoardInfo& board = boards[row];
            const QString shown = list->item(row)->text();
            QCOMPARE(shown, QString::number(board.Index) + QStringLiteral(": ")
                                + QtReading(QByteArray::fromStdString(board.Name))
                                + QLatin1Char('[') + ids[row] + QLatin1Char(']'));
            // Exactly the line's UTF-8, no character lost or added.
            QCOMPARE(shown.toUtf8(), QByteArray::fromStdString(BoardItemText(board)));
            const std::optional<BoardInfo> held = BoardOf(*list->item(row));
            QVERIFY(held.has_value());
            CompareBoards(*held, board);
        }
    }

    // Items whose texts claim other boards: choosing one selects the board
    // it holds, and a run started then is about that board.
    void boardComesFromTheItemNotItsText()
    {
        const BoardInfo boards[] = {{2, 0x1F, "Alpha"}, {5, 0x4D31, "Beta:1[0002]"}};
        ReportBoards(boards);
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        auto* list = ControlNamed<QListWidget>(*form, "DeviceList");
        QCOMPARE(list->count(), 2);
        list->item(0)->setText(QStringLiteral("9: Other[FFFF]"));
        list->item(1)->setText(QStringLiteral("12: Else[ABCD]"));

        for (int row : {0, 1}) {
            const BoardInfo& board = boards[row];
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
            QCOMPARE(form->Unit().DeviceIndex, int32_t(board.Index));

            Click(*form, "StartOutButton");
            QVERIFY(form->Session() != nullptr);
            const RunHeader& header = form->LastRunLog().Header();
            QCOMPARE(header.Device, board.Index);
            QCOMPARE(header.Name, board.Name);
            QCOMPARE(header.ProductId, board.ProductId);
            QCOMPARE(header.BoardText, BoardItemText(board));
            Click(*form, "StopButton");
            QVERIFY(form->Session() == nullptr);
        }
    }
};

QTEST_MAIN(BoardItemsTest)
#include "BoardItemsTest.moc"

// SPDX-License-Identifier: MIT
// `ddsstream --list` against the window's own device list, on the recording
// board: for names of every kind (NULs, UTF-8, bytes that do not decode,
// characters that would break or reorder a line, random bytes) each line
// must read as the window's item.
#include <QListWidget>
#include <QTest>

#include "RunStream.h"
#include "tests/window/WindowFixture.h"

#include <random>

namespace {

const QByteArray SamplePattern("1234\n");

// The window's items and ddsstream's lines for boards 0 and 7 with these names.
void Compare(const QByteArray& first, const QByteArray& second)
{
    RecordingBoard().Reset();
    RecordingBoard().SetDevices(0x81);
    RecordingBoard().SetDeviceInfo(0, 0x1F, first.toStdString(), uint32_t(first.size()));
    RecordingBoard().SetDeviceInfo(7, 0x12345, second.toStdString(), uint32_t(second.size()));
    WorkingFolder folder(&SamplePattern);
    const auto form = CreateShownForm();
    auto* list = ControlNamed<QListWidget>(*form, "DeviceList");
    QString shown;
    for (int row = 0; row < list->count(); ++row)
        shown += list->item(row)->text() + QLatin1Char('\n');
    const Outcome listed = RunStream({"--list"});
    QCOMPARE(listed.Status, 0);
    QCOMPARE(QString::fromUtf8(listed.Out.data(), qsizetype(listed.Out.size())), shown);
    // And the bytes ddsstream wrote are that text's UTF-8, no more.
    QCOMPARE(QByteArray::fromStdString(listed.Out), shown.toUtf8());
}

} // namespace

class ListMatchesWindowTest : public QObject {
    Q_OBJECT

private slots:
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
        // Bytes the two decoders could read differently, at random.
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

    void names()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        Compare(first, second);
    }
};

QTEST_MAIN(ListMatchesWindowTest)
#include "ListMatchesWindowTest.moc"

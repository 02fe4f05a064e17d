// SPDX-License-Identifier: MIT
// The window against a driver library that misbehaves in every way its
// interface allows: absurd byte counts and results, names that are not
// text, boards that come and go, a frame that hangs for 10 s. Each row runs
// the real window from start-up through one run (or a refused Start) and
// checks that it survives and shows what the rules say.
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "stream/FrameConstants.h"

namespace {

const QByteArray ThreeWords("0001\n0002\n0003\n");

constexpr uint32_t FrameBytes = FrameWords * 2;
constexpr int StallSeconds = 10;

struct Name {
    uint32_t Index;
    uint32_t ProductId;
    std::string Bytes;
    uint32_t ReportedSize;
};

struct HostileRow {
    // What the driver does.
    std::vector<uint32_t> Masks{0x1}; // GetDevices, one per call in turn
    std::vector<Name> Names{};
    uint32_t CallResult = 0; // all calls but GetDevices and DIO_StreamFrame
    uint32_t FrameResult = 0;
    std::optional<uint32_t> Bytes{}; // reported per frame; none: the whole frame
    uint32_t StalledFrame = 0;       // takes StallSeconds once; 0 for none
    bool SendOneMT = false;
    int Redetects = 0; // Redetect clicks after start-up
    // What the window shows: the device list after each detection, the
    // board a run uses (-1: Start refuses), and the title once every report
    // has been handled.
    std::vector<QStringList> Lists{{"0: Recording board[1234]"}};
    int DeviceIndex = 0;
    QString Title{};
    uint32_t Frames = 0; // frames the run sends, when fixed
};

QStringList Lines(QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QStringList ItemsForEveryIndex()
{
    QStringList items;
    for (int i = 0; i < 32; ++i)
        items << QStringLiteral("%1: [0000]").arg(i);
    return items;
}

// The last name: 85 euro signs and the first byte of another fill the 256
// bytes, so the cut leaves one byte that does not decode.
std::string EuroSigns()
{
    std::string euros;
    for (int i = 0; i < 86; ++i)
        euros += "\xE2\x82\xAC";
    return euros;
}

// Holds the stalled frame inside the driver call and tells when it entered
// and left.
struct Stall {
    std::atomic<bool> Entered{false};
    std::atomic<bool> Over{false};
    std::optional<RecordingBoardControl::ScopedFrameHook> Hook;

    explicit Stall(uint32_t frame)
    {
        if (frame == 0)
            return;
        Hook.emplace([this, frame](uint32_t number, const uint16_t*, uint32_t) {
            if (number != frame)
                return;
            Entered = true;
            std::this_thread::sleep_for(std::chrono::seconds(StallSeconds));
            Over = true;
        });
    }
};

} // namespace

Q_DECLARE_METATYPE(HostileRow)

class HostileDriverTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingBoard().Reset(); }

    void windowSurvives_data()
    {
        QTest::addColumn<HostileRow>("row");
        // A status of 0 with a byte count other than 61440 is a short frame,
        // 4200000 plus the words; the words are the bytes halved, so one odd
        // byte more is still a whole frame.
        QTest::newRow("one word more than the frame")
            << HostileRow{.Bytes = FrameBytes + 2, .Title = "4230721"};
        QTest::newRow("one byte more than the frame")
            << HostileRow{.Bytes = FrameBytes + 1, .Title = ""};
        QTest::newRow("byte count 0xFFFFFFFF")
            << HostileRow{.Bytes = 0xFFFFFFFF, .Title = "2151683647"};
        // Those 2147483647 words pass the 1MT limit at the first frame. Its
        // report comes before the notice that ends the run, so the run's own
        // Stop empties the title after it.
        QTest::newRow("byte count 0xFFFFFFFF, Send 1MT")
            << HostileRow{.Bytes = 0xFFFFFFFF, .SendOneMT = true, .Title = "", .Frames = 1};
        // Every board present, every query failing without writing, every
        // frame failing: the driver's result goes to the title unchanged.
        QTest::newRow("0xFFFFFFFF from every call") << HostileRow{.Masks = {0xFFFFFFFF},
                                                                  .CallResult = 0xFFFFFFFF,
                                                                  .FrameResult = 0xFFFFFFFF,
                                                                  .Bytes = 0xFFFFFFFF,
                                                                  .Lists = {ItemsForEveryIndex()},
                                                                  .DeviceIndex = 31,
                                                                  .Title = "4294967295"};
        QTest::newRow("name size 0xFFFFFFFF, nothing written")
            << HostileRow{.Names = {{0, 0x1234, "", 0xFFFFFFFF}}, .Lists = {{"0: [1234]"}}};
        QTest::newRow("names that are not plain text") << HostileRow{
            .Masks = {0x1F},
            .Names = {{0, 1, "two\nlines", 9},
                      {1, 2, "tab\tbed", 7},
                      {2, 3,
                       "\xE2\x80\xAE"
                       "evil\xE2\x81\xA6x",
                       11},
                      {3, 4, "\xC3(bad\xFF", 6},
                      {4, 5, EuroSigns(), 300}},
            .Lists = {{QStringLiteral("0: two\uFFFDlines[0001]"),
                       QStringLiteral("1: tab\uFFFDbed[0002]"),
                       QStringLiteral("2: \uFFFDevil\uFFFDx[0003]"),
                       QStringLiteral("3: \uFFFD(bad\uFFFD[0004]"),
                       "4: " + QString(85, QChar(0x20AC)) + QChar(0xFFFD) + "[0005]"}},
            .DeviceIndex = 4};
        // Boards come and go between detections; the run uses the board of
        // the last one, and no detection runs during it.
        QTest::newRow("another mask at every GetDevices")
            << HostileRow{.Masks = {0x1, 0x80000021, 0x0, 0x6},
                          .Redetects = 3,
                          .Lists = {{"0: Recording board[1234]"},
                                    {"0: Recording board[1234]", "5: [0000]", "31: [0000]"},
                                    {},
                                    {"1: [0000]", "2: [0000]"}},
                          .DeviceIndex = 2};
        QTest::newRow("boards gone at the last detection")
            << HostileRow{.Masks = {0x1, 0x0},
                          .Redetects = 1,
                          .Lists = {{"0: Recording board[1234]"}, {}},
                          .DeviceIndex = -1};
        // Stop is pressed while the second frame hangs in the driver; the run
        // ends after it, and that frame's interval is shown.
        QTest::newRow("a frame that takes 10 s once")
            << HostileRow{.StalledFrame = 2, .Title = "", .Frames = 2};
    }

    void windowSurvives()
    {
        QFETCH(HostileRow, row);
        RecordingBoardControl::SetDeviceMasks(row.Masks);
        for (const Name& name : row.Names)
            RecordingBoard().SetDeviceInfo(name.Index, name.ProductId, name.Bytes,
                                           name.ReportedSize);
        RecordingBoardControl::SetCallResult(row.CallResult);
        if (row.Bytes)
            RecordingBoard().SetFrameAnswer(0, row.FrameResult, *row.Bytes);
        const Stall stall(row.StalledFrame);

        WorkingFolder folder(&ThreeWords);
        auto form = CreateShownForm();
        auto* list = ControlNamed<QListWidget>(*form, "DeviceList");
        auto* status = ControlNamed<QListWidget>(*form, "StatusList");
        QCOMPARE(Lines(list), row.Lists[0]);
        for (int i = 1; i <= row.Redetects; ++i) {
            QTest::mouseClick(ControlNamed<QPushButton>(*form, "DetectButton"), Qt::LeftButton);
            QCOMPARE(Lines(list), row.Lists[i]);
        }
        QCOMPARE(form->Unit().DeviceIndex, row.DeviceIndex);
        if (row.SendOneMT)
            QTest::mouseClick(ControlNamed<QWidget>(*form, "StopCheck"), Qt::LeftButton);
        RecordingBoard().ClearCalls();

        if (row.DeviceIndex == -1) {
            BoxAnswerer answerer(QMessageBox::Ok);
            QTest::mouseClick(ControlNamed<QPushButton>(*form, "StartOutButton"), Qt::LeftButton);
            QCOMPARE(answerer.Seen.size(), size_t(1));
            QCOMPARE(answerer.Seen[0].Text,
                     QStringLiteral("Please select a board(on the left) first."));
            QCOMPARE(Lines(status), QStringList());
            QCOMPARE(RecordingBoard().Calls(), std::vector<std::string>());
            return;
        }

        QTest::mouseClick(ControlNamed<QPushButton>(*form, "StartOutButton"), Qt::LeftButton);
        QCOMPARE(Lines(status), StartLines);
        QStringList endLines = StartLines + StopLines;
        if (row.StalledFrame != 0) {
            // Stop says once, after 2 s, what it waits for.
            endLines.insert(StartLines.size() + 2,
                            "Waiting for the board to finish the frame in transfer...");
            // The window goes on handling events while the frame hangs: the
            // report of the frame before it arrives.
            QTRY_VERIFY(stall.Entered);
            QTRY_VERIFY(!ControlNamed<QLabel>(*form, "RepLabel0")->text().isEmpty());
            QVERIFY(!stall.Over);
            QElapsedTimer stop;
            stop.start();
            QTest::mouseClick(ControlNamed<QPushButton>(*form, "StopButton"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(Lines(status).size(), endLines.size(),
                                      2 * StallSeconds * 1000);
            QVERIFY2(stall.Over, "the run ended before the stalled frame returned");
            qInfo("Stop ended %lld ms after it was pressed", stop.elapsed());
        } else if (row.SendOneMT) {
            QTRY_COMPARE_WITH_TIMEOUT(Lines(status).size(), StartLines.size() + StopLines.size(),
                                      10000);
        } else {
            QTRY_VERIFY(RecordingBoard().FrameCount() >= 3);
            QTest::mouseClick(ControlNamed<QPushButton>(*form, "StopButton"), Qt::LeftButton);
        }
        QCOMPARE(Lines(status), endLines);
        QVERIFY(!ControlNamed<QPushButton>(*form, "StopButton")->isEnabled());
        QVERIFY(ControlNamed<QPushButton>(*form, "StartOutButton")->isEnabled());

        // The reports posted before the run ended, handled after Stop.
        QTRY_COMPARE(form->Reports().Pending(), size_t(0));
        QCoreApplication::processEvents();
        QCOMPARE(form->windowTitle(), row.Title);
        QVERIFY(ControlNamed<QLabel>(*form, "RepLabel0")->text().startsWith("Throughput: "));
        if (row.StalledFrame != 0) {
            const QString interval = ControlNamed<QLabel>(*form, "RepLabel2")->text();
            bool number = false;
            const double seconds = interval.mid(10, interval.size() - 11).toDouble(&number);
            QVERIFY2(interval.startsWith("Interval: ") && number && seconds >= StallSeconds
                         && seconds < StallSeconds + 1,
                     qPrintable(interval));
        }

        const uint32_t frames = RecordingBoard().FrameCount();
        if (row.Frames != 0)
            QCOMPARE(frames, row.Frames);
        const std::string board = std::to_string(row.DeviceIndex);
        QCOMPARE(
            RecordingBoard().Calls(),
            (std::vector<std::string>{
                "DIO_StreamOpen(" + board + ", 0)",
                "DIO_ConfigureEx(" + board + ", 04, FFFFFFFF, 01)",
                "DIO_StreamSetClocks(" + board + ", 0, 0)",
                "DIO_StreamFrame(" + board + ", 30720) x" + std::to_string(frames),
                "DIO_StreamSetClocks(" + board + ", 0, 0)", "DIO_StreamClose(" + board + ")"}));

        // And it closes like any window after a run.
        QVERIFY(form->close());
        form.reset();
        QCOMPARE(RecordingBoard().FrameCount(), frames);
    }
};

QTEST_MAIN(HostileDriverTest)
#include "HostileDriverTest.moc"

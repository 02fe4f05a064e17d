// SPDX-License-Identifier: MIT
// Start, Stop, the end of a "Send 1MT" run and the close query, against the
// recording test board.
#include <atomic>
#include <mutex>
#include <thread>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "WindowFixture.h"
#include "stream/FrameConstants.h"

namespace {

// Works the real window through its controls and compares the lines of its status list, the states
// of its run controls and the calls the recording board logged. Many tests clear the log once the
// window is up, so that it holds just the calls of the step under test. Frames arrive from another
// thread, so the tests wait for a frame count before they act, and compare final counts only after
// the run has ended. A BoxAnswerer has to exist before the click or close that opens a message
// box.
const QByteArray ThreeWords("0001\n0002\n0003\n");

// One word more than a frame, each word its own index: frame k (from 0)
// starts with word (-k mod 30721), so a run that did not start again at word
// 0 shows at once.
QByteArray FrameAndOneWords()
{
    QByteArray file;
    // The <= makes 30721 lines, 0000 to 7800 in hex, so the last index still fits four digits and
    // one 16-bit word.
    for (int i = 0; i <= int(FrameWords); ++i)
        file += QByteArray::number(i, 16).rightJustified(4, '0') + '\n';
    return file;
}

// The first word of every frame the board received, by frame number.
struct FirstWords {
    // Guards Words: Hook adds to it from the thread that sends the frames while the test reads it
    // from its own.
    std::mutex Lock;
    std::vector<uint16_t> Words;
    // Static, because the board takes a plain function and a context pointer. The context is the
    // FirstWords object, which must live as long as the hook is set.
    static void Hook(void* context, uint32_t, const uint16_t* words, uint32_t)
    {
        auto* self = static_cast<FirstWords*>(context);
        const std::lock_guard<std::mutex> hold(self->Lock);
        self->Words.push_back(words[0]);
    }
    // Returns a copy made under the lock, so the caller can index it while frames go on arriving.
    std::vector<uint16_t> Taken()
    {
        const std::lock_guard<std::mutex> hold(Lock);
        return Words;
    }
};

} // namespace

class RunControlTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingBoard().Reset(); }

    void startWithoutBoard()
    {
        // Set before the window is created, because the first detection runs at start-up.
        RecordingBoard().SetDevices(0);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        // Drops the calls of start-up, so the empty log at the end shows that the refused Start
        // made no driver call.
        RecordingBoard().ClearCalls();
        BoxAnswerer answerer(QMessageBox::Ok);
        Click(*form, "StartOutButton");
        QCOMPARE(answerer.Seen.size(), size_t(1));
        QCOMPARE(answerer.Seen[0].Text,
                 QStringLiteral("Please select a board(on the left) first."));
        QCOMPARE(answerer.Seen[0].Title, QStringLiteral("No Selection"));
        QCOMPARE(answerer.Seen[0].Icon, QMessageBox::Warning);
        QCOMPARE(StatusLines(*form), QStringList());
        QCOMPARE(RunControlStates(*form), Idle);
        QCOMPARE(RecordingBoard().Calls(), std::vector<std::string>());
    }

    void startRefusedInAStateThatCannotRun_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        // The first two files are read without an error but leave no words to send; with the last
        // two, start-up itself fails. Start names a different reason for each pair.
        QTest::newRow("empty file") << true << QByteArray() << "The pattern table is empty";
        QTest::newRow("zero counts only")
            << true << QByteArray("1234x0\n") << "The pattern table is empty";
        QTest::newRow("no pattern file") << false << QByteArray() << "Start-up did not complete";
        QTest::newRow("bad first line")
            << true << QByteArray("zz\n") << "Start-up did not complete";
    }

    void startRefusedInAStateThatCannotRun()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        // A null pointer stands for no file at all, which is a different case from a file with
        // nothing in it.
        WorkingFolder folder(fileExists ? &file : nullptr);
        std::unique_ptr<TMainForm> form;
        {
            // Answers a box that start-up opens and goes away with this block, so the second
            // answerer sees just the box from Start.
            BoxAnswerer startUpError(QMessageBox::Ok);
            form = CreateShownForm();
        }
        RecordingBoard().ClearCalls();
        BoxAnswerer answerer(QMessageBox::Ok);
        Click(*form, "StartOutButton");
        QCOMPARE(answerer.Seen.size(), size_t(1));
        QVERIFY2(answerer.Seen[0].Text.startsWith(reason), qPrintable(answerer.Seen[0].Text));
        QCOMPARE(answerer.Seen[0].Icon, QMessageBox::Warning);
        QCOMPARE(StatusLines(*form), QStringList());
        QCOMPARE(RunControlStates(*form), Idle);
        QCOMPARE(RecordingBoard().Calls(), std::vector<std::string>());
    }

    void startAndStop_data()
    {
        QTest::addColumn<int>("clockKHz");
        QTest::addColumn<std::string>("clockCall");
        // The slider counts in kHz and the driver takes Hz, so 40000 becomes 40000000 for both
        // clocks, while 0 is passed on as 0.
        QTest::newRow("external clock") << 0 << std::string("DIO_StreamSetClocks(0, 0, 0)");
        QTest::newRow("40000 kHz")
            << 40000 << std::string("DIO_StreamSetClocks(0, 40000000, 40000000)");
    }

    void startAndStop()
    {
        QFETCH(int, clockKHz);
        QFETCH(std::string, clockCall);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(clockKHz);
        RecordingBoard().ClearCalls();

        Click(*form, "StartOutButton");
        QCOMPARE(StatusLines(*form), StartLines);
        QCOMPARE(RunControlStates(*form), Running);
        // Row 1 is current after Start and row 6 after Stop: the selection moves along as lines
        // are added.
        QCOMPARE(ControlNamed<QListWidget>(*form, "StatusList")->currentRow(), 1);
        QVERIFY(WaitForFrames(40));
        // Runs the event loop for a while, so that reports are handled during the run and not only
        // after Stop.
        QTest::qWait(10);

        Click(*form, "StopButton");
        QCOMPARE(StatusLines(*form), StartLines + StopLines);
        QCOMPARE(ControlNamed<QListWidget>(*form, "StatusList")->currentRow(), 6);
        QCOMPARE(RunControlStates(*form), Idle);
        QCOMPARE(form->windowTitle(), QString());

        const std::vector<std::string> calls = RecordingBoard().Calls();
        // Repeated frame calls are logged as one entry with a count, so the log has six entries
        // however many frames were sent.
        QCOMPARE(calls.size(), size_t(6));
        QCOMPARE(calls[0], std::string("DIO_StreamOpen(0, 0)"));
        QCOMPARE(calls[1], std::string("DIO_ConfigureEx(0, 04, FFFFFFFF, 01)"));
        QCOMPARE(calls[2], clockCall);
        QCOMPARE(calls[3],
                 "DIO_StreamFrame(0, 30720) x" + std::to_string(RecordingBoard().FrameCount()));
        // Stop sets the clocks to 0 before the close, whichever clock the run used.
        QCOMPARE(calls[4], std::string("DIO_StreamSetClocks(0, 0, 0)"));
        QCOMPARE(calls[5], std::string("DIO_StreamClose(0)"));

        // Stop left nothing running: no frame arrives any more.
        const uint32_t frames = RecordingBoard().FrameCount();
        QTest::qWait(30);
        QCOMPARE(RecordingBoard().FrameCount(), frames);
    }

    void sendOneMegaTransferStopsItself()
    {
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        QTest::mouseClick(ControlNamed<QCheckBox>(*form, "StopCheck"), Qt::LeftButton);
        QVERIFY(ControlNamed<QCheckBox>(*form, "StopCheck")->isChecked());
        Click(*form, "StartOutButton");
        QTRY_COMPARE_WITH_TIMEOUT(StatusLines(*form), StartLines + StopLines, 10000);
        // 34 frames carry 1044480 words and 35 carry 1075200. The limit lies between them, as
        // 1048576 does, and the frame that passes it is still sent whole.
        QCOMPARE(RecordingBoard().FrameCount(), 35u);
        QCOMPARE(RunControlStates(*form), Idle);
        QVERIFY(ControlNamed<QCheckBox>(*form, "StopCheck")->isChecked());
        QVERIFY(ControlNamed<QLabel>(*form, "RepLabel0")->text().startsWith("Throughput: "));
        QCOMPARE(ControlNamed<QLabel>(*form, "RepLabel4")->text(), QString());
    }

    void reportsQueuedDuringStopAreHandledAfterIt()
    {
        // Frames now return status 77, which a handled report puts in the title, so the title
        // tells whether one has been handled.
        RecordingBoard().SetFrameAnswer(0, 77, 0);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        // The button's performed click: no event is handled from here to the
        // end of Stop, so every report waits in the window's queue.
        ControlNamed<QPushButton>(*form, "StartOutButton")->click();
        QVERIFY(WaitForFrames(5));
        ControlNamed<QPushButton>(*form, "StopButton")->click();
        QCOMPARE(StatusLines(*form).last(), QStringLiteral("Stopped."));
        // Stop has returned, but no report has been handled yet. The QTRY_COMPARE below runs the
        // event loop, and only then do 77 and the throughput appear.
        QCOMPARE(form->windowTitle(), QString());
        QCOMPARE(ControlNamed<QLabel>(*form, "RepLabel0")->text(), QString());
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("77"));
        QVERIFY(ControlNamed<QLabel>(*form, "RepLabel0")->text().startsWith("Throughput: "));
        QCOMPARE(StatusLines(*form).last(), QStringLiteral("Stopped."));
    }

    void stopWhileIdleDoesNothing()
    {
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        RecordingBoard().ClearCalls();
        // A late completion notice, as after a run that was already stopped.
        form->Reports().StreamDone();
        QTest::qWait(20);
        // Called directly, because the button is disabled while idle and a click would not reach
        // the handler.
        form->StopButtonClick(nullptr);
        QCOMPARE(StatusLines(*form), QStringList());
        QCOMPARE(RecordingBoard().Calls(), std::vector<std::string>());
        QCOMPARE(RunControlStates(*form), Idle);
    }

    void closingWhileIdleAsksNothing()
    {
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        // Cancel would keep the window open, so an unexpected question would also make close()
        // return false.
        BoxAnswerer answerer(QMessageBox::Cancel);
        QVERIFY(form->close());
        QCOMPARE(answerer.Seen.size(), size_t(0));
    }

    void closeQueryDuringARun_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("stops");
        // Yes stops the run and closes, No closes without the Stop sequence, and Cancel and Escape
        // leave both the window and the run as they are.
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true << true;
        QTest::newRow("No") << int(QMessageBox::No) << true << false;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("Escape") << int(QMessageBox::NoButton) << false << false;
    }

    void closeQueryDuringARun()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, stops);
        WorkingFolder folder(&ThreeWords);
        auto form = CreateShownForm();
        Click(*form, "StartOutButton");
        QVERIFY(WaitForFrames(3));
        RecordingBoard().ClearCalls();
        {
            BoxAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
            QCOMPARE(form->close(), closes);
            QCOMPARE(answerer.Seen.size(), size_t(1));
            QCOMPARE(answerer.Seen[0].Text, QStringLiteral("Stop before closing?"));
            QCOMPARE(answerer.Seen[0].Title, QStringLiteral("Stop?"));
            QCOMPARE(answerer.Seen[0].Icon, QMessageBox::Question);
        }
        QCOMPARE(form->isVisible(), !closes);
        QCOMPARE(StatusLines(*form), stops ? StartLines + StopLines : StartLines);
        const std::vector<std::string> calls = RecordingBoard().Calls();
        // Frames may have been logged since ClearCalls(), so only the last call tells: a completed
        // Stop ends with the stream's close, while a run still going has logged frames or nothing.
        const bool closedStream = !calls.empty() && calls.back() == "DIO_StreamClose(0)";
        QCOMPARE(closedStream, stops);
        if (!closes) {
            // The run goes on.
            const uint32_t frames = RecordingBoard().FrameCount();
            QVERIFY(WaitForFrames(frames + 3));
            QCOMPARE(RunControlStates(*form), Running);
            Click(*form, "StopButton");
        }
        // Closing with No leaves the workers to the window's end: they stop
        // before it goes away.
        form.reset();
        const uint32_t frames = RecordingBoard().FrameCount();
        QTest::qWait(20);
        QCOMPARE(RecordingBoard().FrameCount(), frames);
    }

    void startAfterStopIsAFreshRun()
    {
        const QByteArray pattern = FrameAndOneWords();
        WorkingFolder folder(&pattern);
        const auto form = CreateShownForm();
        FirstWords firstWords;
        RecordingBoard().SetFrameHook(&FirstWords::Hook, &firstWords);

        Click(*form, "StartOutButton");
        QVERIFY(WaitForFrames(2));
        Click(*form, "StopButton");
        // Stop has returned, so no frame is added any more and this size is the index of the
        // second run's first frame.
        const size_t firstRun = firstWords.Taken().size();
        QTest::qWait(10); // the reports of the first run
        QVERIFY(!form->Readouts().FirstReport);

        Click(*form, "StartOutButton");
        // Start sets the flag again, so the second run seeds its mean from its own first report.
        QVERIFY(form->Readouts().FirstReport);
        // The board counts on across runs: after 5 frames in the first run this waits for 7, so
        // that words[firstRun + 1] exists.
        QVERIFY(WaitForFrames(uint32_t(firstRun) + 2));
        Click(*form, "StopButton");
        // firstWords is a local, so the board has to drop its address before the function returns.
        RecordingBoard().SetFrameHook(nullptr, nullptr);

        const std::vector<uint16_t> words = firstWords.Taken();
        // Frame 0 takes 30720 of the 30721 words, so frame 1 starts with the last one, 30720. A
        // second run that merely went on after two frames would start with 30719 instead of 0.
        QCOMPARE(words[0], uint16_t(0));
        QCOMPARE(words[1], uint16_t(FrameWords)); // the index carried across frames
        QCOMPARE(words[firstRun], uint16_t(0));
        QCOMPARE(words[firstRun + 1], uint16_t(FrameWords));
        // Start does not clear the status list; the second run's lines follow those of the first.
        QCOMPARE(StatusLines(*form), StartLines + StopLines + StartLines + StopLines);
    }
};

QTEST_MAIN(RunControlTest)
#include "RunControlTest.moc"

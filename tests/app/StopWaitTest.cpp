// SPDX-License-Identifier: MIT
// Stop while the board holds the frame in transfer: the window keeps
// answering all through the wait, says after 2 s what it waits for, and makes
// the stop sequence's driver calls only once the frame is back; closing the
// window meanwhile ends the wait without them. The recording board's frame
// hook holds the frame.
#include <atomic>
#include <chrono>
#include <thread>

#include <poll.h>

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "WindowFixture.h"
#include "runcontrol/StopPolicy.h"

namespace {

using namespace std::chrono_literals;

const QByteArray ThreeWords("0001\n0002\n0003\n");
const QString WaitingLineText = QString::fromLatin1(WaitingLine);
// Every control that a run switches disabled: a run being stopped.
const QList<bool> Stopping{false, false, false, false, false, false};

// Holds one frame in the board for a while, and notes how many calls the
// board had recorded when it let the frame go.
class HeldFrame {
public:
    static constexpr uint32_t Number = 5;

    explicit HeldFrame(std::chrono::milliseconds hold)
        : hook_([this, hold](uint32_t frame, const uint16_t*, uint32_t) {
              if (frame != Number)
                  return;
              std::this_thread::sleep_for(hold);
              CallsWhenBack = RecordingBoardControl::Calls().size();
              Back = true;
          })
    {
    }

    std::atomic<bool> Back{false};
    std::atomic<size_t> CallsWhenBack{0};

private:
    RecordingBoardControl::ScopedFrameHook hook_;
};

// What the window did while the frame was held, seen from a timer that asks
// it to paint and posts it an event at every tick.
class WaitProbe : public QObject {
public:
    WaitProbe(TMainForm& form, const HeldFrame& frame) : form_(form), frame_(frame)
    {
        form_.installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, &WaitProbe::Tick);
        timer_.start(20);
        clock_.start();
    }

    int Ticks = 0;
    int Paints = 0;
    int PostedEvents = 0;
    bool ControlsStayedStopping = true;
    // Milliseconds from the probe's start until the waiting line showed.
    qint64 WaitingLineAt = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !frame_.Back)
            ++Paints;
        return false;
    }

private:
    void Tick()
    {
        if (frame_.Back)
            return;
        ++Ticks;
        ControlsStayedStopping = ControlsStayedStopping && RunControlStates(form_) == Stopping;
        if (WaitingLineAt < 0 && StatusLines(form_).contains(WaitingLineText))
            WaitingLineAt = clock_.elapsed();
        form_.update();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!frame_.Back)
                    ++PostedEvents;
            },
            Qt::QueuedConnection);
    }

    TMainForm& form_;
    const HeldFrame& frame_;
    QTimer timer_;
    QElapsedTimer clock_;
};

enum class CloseWay { StopThenClose, StopThenWindowSystemClose, YesThenWindowSystemClose };

} // namespace

class StopWaitTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingBoard().Reset(); }

    void stopWaitsForAHeldFrameWhileTheWindowAnswers_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("waitingLine");
        QTest::newRow("0.3 s") << 300 << false;
        QTest::newRow("2.3 s") << 2300 << true;
    }

    void stopWaitsForAHeldFrameWhileTheWindowAnswers()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, waitingLine);
        HeldFrame held{std::chrono::milliseconds(holdMs)};
        RecordingBoard().SetFrameAnswer(HeldFrame::Number, 77, 0);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        RecordingBoard().ClearCalls();
        Click(*form, "StartOutButton");
        QVERIFY(WaitForFrames(HeldFrame::Number));
        QVERIFY(!held.Back);

        WaitProbe probe(*form, held);
        Click(*form, "StopButton");
        QVERIFY(held.Back);

        // The event loop ran all through the wait (a tick every 20 ms).
        QVERIFY2(probe.Ticks >= holdMs / 100, qPrintable(QString::number(probe.Ticks)));
        QVERIFY(probe.Paints > 0);
        QVERIFY(probe.PostedEvents > 0);
        QVERIFY(probe.ControlsStayedStopping);
        QStringList stopLines = StopLines;
        if (waitingLine)
            stopLines.insert(2, WaitingLineText);
        QCOMPARE(StatusLines(*form), StartLines + stopLines);
        if (waitingLine)
            QVERIFY2(probe.WaitingLineAt >= 2000, qPrintable(QString::number(probe.WaitingLineAt)));
        QCOMPARE(RunControlStates(*form), Idle);

        const std::vector<std::string> calls = RecordingBoard().Calls();
        QCOMPARE(calls.size(), size_t(6));
        QCOMPARE(calls[3], std::string("DIO_StreamFrame(0, 30720) x5"));
        QCOMPARE(calls[4], std::string("DIO_StreamSetClocks(0, 0, 0)"));
        QCOMPARE(calls[5], std::string("DIO_StreamClose(0)"));
        // Both came after the held frame was back.
        QCOMPARE(held.CallsWhenBack.load(), RecordingBoardControl::Calls().size() - 2);

        // The held frame's report waited for the end of Stop, like any other:
        // its failure shows in the title that Stop cleared.
        QCOMPARE(form->windowTitle(), QString());
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("77"));
        QCOMPARE(StatusLines(*form).last(), QStringLiteral("Stopped."));
    }

    // Reports waiting while Stop waits for the frame in transfer are handled
    // only once Stop has ended, though the queue calls for them in the
    // wait: a failure before the held frame shows in the title after
    // "Stopped.".
    void reportsWaitForTheEndOfStop()
    {
        HeldFrame held{400ms};
        RecordingBoard().SetFrameAnswer(HeldFrame::Number - 1, 77, 0);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        Click(*form, "StartOutButton");
        QVERIFY(WaitForFrames(HeldFrame::Number));
        QVERIFY(!held.Back);

        // Past Stop's quiet wait, in its event loop, where the queue's
        // reports are readable: the title is read.
        QString titleInTheWait = QStringLiteral("not read");
        uint64_t framesInTheWait = 1;
        QTimer::singleShot(150, form.get(), [&] {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    pollfd watch{form->Reports().WakeFd(), POLLIN, 0};
                    return poll(&watch, 1, 0) == 1;
                },
                1000));
            QTimer::singleShot(50, form.get(), [&] {
                titleInTheWait = form->windowTitle();
                framesInTheWait = form->LastRunLog().Statistics().Frames();
            });
        });
        Click(*form, "StopButton");
        QVERIFY(held.Back);
        QCOMPARE(titleInTheWait, QString());
        QCOMPARE(framesInTheWait, uint64_t(0));
        QCOMPARE(StatusLines(*form), StartLines + StopLines);

        QCOMPARE(form->windowTitle(), QString());
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("77"));
        QTRY_COMPARE(form->LastRunLog().Statistics().Frames(), uint64_t(HeldFrame::Number));
        QCOMPARE(form->LastRunLog().Statistics().Failed(), uint64_t(1));
    }

    // Run statistics and Save run log cannot open while Stop waits (a
    // dialog's event loop would keep the stop sequence, and the board's
    // clock, waiting until it closed), neither by shortcut nor by the
    // context menu; they can again once the run has stopped.
    void runActionsWaitForTheEndOfStop()
    {
        HeldFrame held{500ms};
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* statistics = form->findChild<QAction*>(QStringLiteral("RunStatisticsAction"));
        auto* save = form->findChild<QAction*>(QStringLiteral("SaveRunLogAction"));
        QVERIFY(statistics && save);
        Click(*form, "StartOutButton");
        QVERIFY(WaitForFrames(HeldFrame::Number));

        // Any save dialog that opens is noted and closed at once.
        bool dialogOpened = false;
        QTimer dialogCloser;
        connect(&dialogCloser, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
                    dialogOpened = true;
                    dialog->reject();
                }
        });
        dialogCloser.start(5);
        QList<bool> enabledInTheWait;
        QTimer::singleShot(150, form.get(), [&] {
            enabledInTheWait = {statistics->isEnabled(), save->isEnabled()};
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
        });
        Click(*form, "StopButton");
        QVERIFY(held.Back);

        QCOMPARE(enabledInTheWait, QList<bool>({false, false}));
        QVERIFY(!dialogOpened);
        QCOMPARE(form->StatisticsWindow(), nullptr);
        QCOMPARE(StatusLines(*form), StartLines + StopLines);
        QVERIFY(statistics->isEnabled());
        QVERIFY(save->isEnabled());
        QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(form->StatisticsWindow());
    }

    void closingWhileStopWaitsEndsTheWaitWithoutTheBoard_data()
    {
        QTest::addColumn<int>("wayNumber");
        QTest::newRow("Stop, then close") << int(CloseWay::StopThenClose);
        QTest::newRow("Stop, then the window system's close")
            << int(CloseWay::StopThenWindowSystemClose);
        QTest::newRow("close, Yes, then the window system's close")
            << int(CloseWay::YesThenWindowSystemClose);
    }

    void closingWhileStopWaitsEndsTheWaitWithoutTheBoard()
    {
        QFETCH(int, wayNumber);
        const auto way = CloseWay(wayNumber);
        HeldFrame held{600ms};
        WorkingFolder folder(&ThreeWords);
        auto form = CreateShownForm();
        Click(*form, "StartOutButton");
        QVERIFY(WaitForFrames(HeldFrame::Number));
        RecordingBoard().ClearCalls();

        QElapsedTimer clock;
        qint64 closedAt = -1;
        QTimer::singleShot(150, form.get(), [&] {
            closedAt = clock.elapsed();
            if (way == CloseWay::StopThenClose)
                form->close();
            else
                CloseFromTheWindowSystem(*form);
        });
        clock.start();
        if (way == CloseWay::YesThenWindowSystemClose) {
            BoxAnswerer answerer(QMessageBox::Yes);
            QVERIFY(form->close());
            QCOMPARE(answerer.Seen.size(), size_t(1));
        } else {
            Click(*form, "StopButton");
        }
        const qint64 waitEnded = clock.elapsed();

        QVERIFY(closedAt >= 0);
        QVERIFY(!held.Back);
        // The frame gets its grace after the close, and no more.
        QVERIFY2(waitEnded - closedAt < FrameInTransferGrace.count() + 200,
                 qPrintable(QStringLiteral("closed at %1 ms, the wait ended at %2 ms")
                                .arg(closedAt)
                                .arg(waitEnded)));
        QVERIFY(!form->isVisible());
        const QStringList untilTheWait{"Stopping...", "Stopping stream thread..."};
        QCOMPARE(StatusLines(*form), StartLines + untilTheWait);
        QCOMPARE(RecordingBoard().Calls(), std::vector<std::string>());
        // The program ends without this run: the board still holds its frame.
        QVERIFY(!form->EndWorkersWithin(0ms));

        // Destroying the window waits for the frame, and still calls nothing.
        form.reset();
        QVERIFY(held.Back);
        QCOMPARE(RecordingBoard().Calls(), std::vector<std::string>());
        QCOMPARE(RecordingBoard().FrameCount(), HeldFrame::Number);
    }

    // A frame that comes back before the program ends gets the rest of the
    // stop sequence: within the close's grace, Stop itself ends; later, the
    // program's end finishes it. Only a frame that never comes back leaves
    // the board with its clocks and its open stream.
    void closingWhileStopWaitsStillStopsAFrameThatComesBack_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("closeMs");
        QTest::addColumn<bool>("stopEnds");
        QTest::newRow("back within the close's grace") << 600 << 450 << true;
        QTest::newRow("back before the program ends") << 900 << 150 << false;
    }

    void closingWhileStopWaitsStillStopsAFrameThatComesBack()
    {
        QFETCH(int, holdMs);
        QFETCH(int, closeMs);
        QFETCH(bool, stopEnds);
        HeldFrame held{std::chrono::milliseconds(holdMs)};
        WorkingFolder folder(&ThreeWords);
        auto form = CreateShownForm();
        Click(*form, "StartOutButton");
        QVERIFY(WaitForFrames(HeldFrame::Number));
        RecordingBoard().ClearCalls();
        QTimer::singleShot(closeMs, form.get(), [&] { CloseFromTheWindowSystem(*form); });
        Click(*form, "StopButton");
        QVERIFY(!form->isVisible());
        const std::vector<std::string> stopped{"DIO_StreamSetClocks(0, 0, 0)",
                                               "DIO_StreamClose(0)"};
        if (stopEnds) {
            QVERIFY(held.Back);
            QCOMPARE(form->Session(), nullptr);
        } else {
            QVERIFY(!held.Back);
            QCOMPARE(RecordingBoard().Calls(), std::vector<std::string>());
            // The program's end: the frame comes back within its grace.
            QVERIFY(form->EndWorkersWithin(2000ms));
            QVERIFY(held.Back);
        }
        QCOMPARE(RecordingBoard().Calls(), stopped);
        QCOMPARE(StatusLines(*form).last(), QStringLiteral("Stopped."));
        QCOMPARE(form->Session(), nullptr);
    }

    void closedWindowEndsTheWorkersOnceTheFrameIsBack()
    {
        HeldFrame held{300ms};
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        Click(*form, "StartOutButton");
        QVERIFY(WaitForFrames(HeldFrame::Number));
        {
            BoxAnswerer answerer(QMessageBox::No);
            QVERIFY(form->close());
        }
        QVERIFY(!form->EndWorkersWithin(50ms));
        QVERIFY(form->EndWorkersWithin(2000ms));
        QVERIFY(held.Back);
        QCOMPARE(form->Session(), nullptr);
        QCOMPARE(RecordingBoard().FrameCount(), HeldFrame::Number);
    }
};

QTEST_MAIN(StopWaitTest)
#include "StopWaitTest.moc"

// SPDX-License-Identifier: MIT
// Many runs through the window on the simulated board, with injected faults:
// Start/Stop cycles stopped at ever different points, "Send 1MT" runs that
// end by themselves, and a frame stalled for two seconds. The board checks
// that every stream carries the counter of the pattern file, so a frame lost
// or sent twice anywhere in the pipeline shows as its status 1009 in the
// title. Leaks are left to LeakSanitizer at exit (the sanitizer builds).
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTest>

#include "SoakWindow.h"

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void startStopCycles()
    {
        Soak soak;
        InjectFailingAndShortFrames(soak.Environment);
        for (int cycle = 0; cycle < 200; ++cycle) {
            soak.SetClockKHz(ClockKHzOfRun(cycle));
            const qsizetype before = soak.Titles.size();
            soak.Click("StartOutButton");
            QVERIFY2(soak.Running(), qPrintable(soak.LastStatusLine()));
            // A few frames, a different number from cycle to cycle, so that
            // Stop finds the queues in ever different states.
            const qsizetype changes = 1 + cycle % 4;
            QTRY_VERIFY_WITH_TIMEOUT(soak.Titles.size() >= before + changes, 10000);
            QTest::qWait(cycle % 3);
            soak.Click("StopButton");
            QVERIFY2(soak.StoppedWithoutBreak(), qPrintable(QStringLiteral("cycle %1").arg(cycle)));
        }
        QVERIFY(soak.SawInjectedStatuses());
    }

    void sendOneMegaTransferRuns()
    {
        Soak soak;
        InjectFailingAndShortFrames(soak.Environment);
        QTest::mouseClick(ControlNamed<QCheckBox>(*soak.Form, "StopCheck"), Qt::LeftButton);
        for (int run = 0; run < 20; ++run) {
            soak.SetClockKHz(ClockKHzOfRun(run));
            soak.Click("StartOutButton");
            QVERIFY(soak.Running());
            QTRY_VERIFY_WITH_TIMEOUT(!soak.Running(), 30000);
            QVERIFY2(soak.StoppedWithoutBreak(), qPrintable(QStringLiteral("run %1").arg(run)));
        }
        QVERIFY(soak.SawInjectedStatuses());
    }

    // The third frame stalls for 2 s. The stream thread is then stuck in the
    // board's call, yet timers and posted events keep reaching the window.
    void windowAnswersDuringAStall()
    {
        Soak soak;
        soak.Environment.Set("VELMAR_SIM_STALL_FRAME", "3");
        soak.Environment.Set("VELMAR_SIM_STALL_MS", "2000");
        soak.SetClockKHz(0);
        QElapsedTimer run;
        run.start();
        soak.Click("StartOutButton");
        // With the external clock the first two frames go at once, so by the
        // first report the third one is stalled.
        QTRY_VERIFY(!soak.Form->findChild<QLabel*>("RepLabel0")->text().isEmpty());
        int probes = 0;
        while (run.elapsed() < 1500) {
            QElapsedTimer probe;
            probe.start();
            QEventLoop loop;
            int pending = 2;
            const auto answered = [&] {
                if (--pending == 0)
                    loop.quit();
            };
            QTimer::singleShot(10, &loop, answered);
            QMetaObject::invokeMethod(&loop, answered, Qt::QueuedConnection);
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            loop.exec();
            QCOMPARE(pending, 0);
            QVERIFY2(probe.elapsed() < 200,
                     qPrintable(QStringLiteral("answered after %1 ms").arg(probe.elapsed())));
            ++probes;
        }
        QVERIFY(probes >= 10);
        QVERIFY2(run.elapsed() < 1900, "the probes ended inside the stall");
        soak.Click("StopButton");
        // Stop waits for the frame in transfer: only a stall that held the
        // whole time can keep it until now.
        QVERIFY2(run.elapsed() >= 2000, qPrintable(QString::number(run.elapsed())));
        QVERIFY(soak.StoppedWithoutBreak());
    }

    // The check itself: told to expect a counter one longer than the
    // pattern's, the board finds the break in the first frame.
    void boardReportsABrokenCount()
    {
        Soak soak(CounterLength + 1);
        soak.SetClockKHz(0);
        soak.Click("StartOutButton");
        QTRY_VERIFY(soak.Titles.contains(Discontinuity));
        soak.Click("StopButton");
    }
};

QTEST_MAIN(SoakTest)
#include "SoakTest.moc"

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
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "tests/window/WindowFixture.h"
#include "board/simulated/VelmarSimulation.h"
#include "tests/board/ScopedEnvironment.h"

namespace {

// A prime number of words, so that the frames start at ever different words
// of the table and the count wraps inside every frame.
constexpr int CounterLength = 4093;

QByteArray CounterPattern()
{
    QByteArray file;
    for (int word = 0; word < CounterLength; ++word)
        file += QByteArray::number(word, 16).rightJustified(4, '0') + '\n';
    return file;
}

const QString Discontinuity = QString::number(VELMAR_SIM_STATUS_DISCONTINUITY);
const QString InjectedFailure = QString::number(VELMAR_SIM_STATUS_INJECTED_FAILURE);
// 4200000 plus the words of a short frame of 20000 bytes.
const QString ShortFrame = QStringLiteral("4210000");

// The window with the counter pattern, the board told to check the counter,
// and every title it shows recorded.
class Soak {
public:
    explicit Soak(int counterLength = CounterLength) : Pattern(CounterPattern()), Folder(&Pattern)
    {
        Environment.Set("VELMAR_SIM_CHECK_COUNTER", std::to_string(counterLength));
        Form = CreateShownForm();
        QObject::connect(Form.get(), &QWidget::windowTitleChanged, Form.get(),
                         [this](const QString& title) {
                             if (!title.isEmpty())
                                 Titles << title;
                         });
    }

    QPushButton* Button(const char* name) { return ControlNamed<QPushButton>(*Form, name); }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    void SetClockKHz(int kHz) { ControlNamed<QSlider>(*Form, "WriteClockTrack")->setValue(kHz); }
    bool Running() { return Button("StopButton")->isEnabled(); }
    QString LastStatusLine()
    {
        auto* list = ControlNamed<QListWidget>(*Form, "StatusList");
        return list->count() ? list->item(list->count() - 1)->text() : QString();
    }
    // After a run has stopped: lets the reports posted while Stop waited
    // reach the window, and tells whether any of them showed a break in the
    // board's count.
    bool StoppedWithoutBreak()
    {
        if (LastStatusLine() != QStringLiteral("Stopped."))
            return false;
        QTest::qWait(1);
        return !Titles.contains(Discontinuity);
    }
    bool SawInjectedStatuses() const
    {
        return Titles.contains(InjectedFailure) && Titles.contains(ShortFrame);
    }

    QByteArray Pattern;
    WorkingFolder Folder;
    ScopedEnvironment Environment;
    std::unique_ptr<TMainForm> Form;
    QStringList Titles;
};

// The faults of most runs: every third frame fails, every second one that
// does not fail is short. Read by the board at every Start.
void InjectFailingAndShortFrames(ScopedEnvironment& environment)
{
    environment.Set("VELMAR_SIM_FAIL_EVERY", "3");
    environment.Set("VELMAR_SIM_SHORT_EVERY", "2");
    environment.Set("VELMAR_SIM_SHORT_BYTES", "20000");
}

// Both clocks: the external one runs the pipeline flat out, 40000 kHz paces
// it at 0.768 ms a frame.
int ClockKHzOfRun(int run)
{
    return run % 2 == 0 ? 0 : 40000;
}

} // namespace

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

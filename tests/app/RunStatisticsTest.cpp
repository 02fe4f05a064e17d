// SPDX-License-Identifier: MIT
// The "Run statistics" window and "Save run log...": reached by their
// shortcuts and by the context menu of the read-outs and the status list,
// following a run on the recording test board, and saving its log.
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <thread>

#include "WindowFixture.h"
#include "report/readout/GroupDigits.h"
#include "app/statistics/PlotWidget.h"
#include "app/statistics/StatisticsWindow.h"
#include "app/statistics/TextPanel.h"
#include "stream/FrameConstants.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const QByteArray ThreeWords("0001\n0002\n0003\n");

// The keys of a JSON object in their order: its structure, as ddsstream
// writes it.
std::vector<std::string> KeysOf(const std::string& line)
{
    std::vector<std::string> keys;
    const ordered_json object = ordered_json::parse(line);
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

QString Grouped(uint64_t count)
{
    return QString::fromStdString(GroupDigits(3, std::to_string(count)));
}

QWidget* StatisticsWindowOf(TMainForm& form)
{
    return form.findChild<QWidget*>(QStringLiteral("RunStatisticsWindow"));
}

// The shortcut pressed in the window, which must be active for it.
void PressInWindow(QWidget& window, QKeyCombination keys)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window did not become active");
    QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
}

// A right click (or the menu key) on a widget, and a click on the item of
// that text in the menu that opens.
void ChooseFromContextMenu(QWidget& widget, const QString& item)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            widget.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&widget, &event);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList texts;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        if (action->text() == item)
            chosen = action;
    }
    QCOMPARE(texts, QStringList({"Run statistics...", "Save run log..."}));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
}

// Answers the next save dialog with a file name, as a user would type it.
class SaveDialogAnswerer : public QObject {
public:
    explicit SaveDialogAnswerer(const QString& fileName) : FileName(fileName)
    {
        connect(&Timer, &QTimer::timeout, this, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                if (!dialog || !dialog->isVisible()
                    || dialog->objectName() != QStringLiteral("SaveRunLogDialog"))
                    continue;
                Seen = true;
                Title = dialog->windowTitle();
                dialog->selectFile(FileName);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        Timer.start(5);
    }
    bool Seen = false;
    QString Title;

private:
    QString FileName;
    QTimer Timer;
};

// Runs on the recording board until it has sent `frames` frames, stops, and
// lets the window handle every report.
void RunFrames(TMainForm& form, uint32_t frames)
{
    Click(form, "StartOutButton");
    QVERIFY(WaitForFrames(frames));
    Click(form, "StopButton");
    QTRY_COMPARE(form.LastRunLog().Statistics().Frames(), uint64_t(RecordingBoard().FrameCount()));
}

} // namespace

class RunStatisticsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingBoard().Reset(); }

    void opensFromShortcutAndContextMenus_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+I") << "shortcut";
        QTest::newRow("read-out") << "RepLabel1";
        QTest::newRow("read-out column") << "Panel5";
        QTest::newRow("status list") << "StatusList";
    }

    void opensFromShortcutAndContextMenus()
    {
        QFETCH(QString, way);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        QVERIFY(!StatisticsWindowOf(*form));
        if (way == QStringLiteral("shortcut"))
            PressInWindow(*form, Qt::CTRL | Qt::Key_I);
        else if (way == QStringLiteral("StatusList"))
            ChooseFromContextMenu(*ControlNamed<QListWidget>(*form, "StatusList")->viewport(),
                                  QStringLiteral("Run statistics..."));
        else
            ChooseFromContextMenu(*ControlNamed<QWidget>(*form, qPrintable(way)),
                                  QStringLiteral("Run statistics..."));
        QWidget* window = StatisticsWindowOf(*form);
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("Run statistics"));
        QCOMPARE(window->windowModality(), Qt::NonModal);
        // The main window still takes the keyboard and its controls.
        QVERIFY(form->isEnabled());
    }

    void keyboardOnly()
    {
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        PressInWindow(*form, Qt::CTRL | Qt::Key_I);
        auto* window = static_cast<TStatisticsWindow*>(StatisticsWindowOf(*form));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->RatePlot->setFocus();
        const QWidget* chain[] = {window->RatePlot, window->IntervalPlot, window->Text,
                                  window->RatePlot};
        for (size_t i = 1; i < std::size(chain); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), chain[i]);
        }
        // Every figure is also text: the plots describe themselves.
        QVERIFY(window->RatePlot->accessibleDescription().startsWith("Words per second"));
        QVERIFY(window->IntervalPlot->accessibleDescription().startsWith("Frame intervals"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(form->isVisible());
        // Opened again, it is the same window.
        PressInWindow(*form, Qt::CTRL | Qt::Key_I);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(StatisticsWindowOf(*form), window);
    }

    void countersFollowTheRunAndTheNext()
    {
        RecordingBoard().SetFrameAnswer(3, 1007, 0);      // failed
        RecordingBoard().SetFrameAnswer(5, 0, 2 * 100);   // short: 100 words
        RecordingBoard().SetFrameAnswer(6, 1007, 0);      // failed again
        RecordingBoard().SetFrameAnswer(9, 0, 2 * 20000); // short: 20000 words
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        PressInWindow(*form, Qt::CTRL | Qt::Key_I);
        auto* window = static_cast<TStatisticsWindow*>(StatisticsWindowOf(*form));
        RunFrames(*form, 50);

        const uint64_t frames = RecordingBoard().FrameCount();
        const RunStatistics& statistics = form->LastRunLog().Statistics();
        QCOMPARE(statistics.Failed(), uint64_t(2));
        QCOMPARE(statistics.Short(), uint64_t(2));
        QCOMPARE(statistics.Words(), (frames - 4) * FrameWords + 100 + 20000);
        const std::vector<StatusCount> statuses{
            {1007, 2, false}, {ShortFrameBase + 100, 1, true}, {ShortFrameBase + 20000, 1, true}};
        QVERIFY(statistics.Statuses() == statuses);

        // The text shows the same counters within a tenth of a second or so.
        const QString framesLine = QStringLiteral("Frames:          %1\n").arg(Grouped(frames));
        QTRY_VERIFY(window->Text->Text().contains(framesLine));
        const QString text = window->Text->Text();
        QVERIFY2(text.contains(QStringLiteral("Failed frames:   2 (status 1007: 2)\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Short frames:    2 (status 4200100: 1, status "
                                              "4220000: 1)\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Interval max:")));

        // The window stays open and follows the next run from its start.
        RecordingBoard().Reset();
        RunFrames(*form, 20);
        QVERIFY(window->isVisible());
        QCOMPARE(form->LastRunLog().Statistics().Frames(), uint64_t(RecordingBoard().FrameCount()));
        QCOMPARE(form->LastRunLog().Statistics().Failed(), uint64_t(0));
        QTRY_VERIFY(window->Text->Text().contains(
            QStringLiteral("Frames:          %1\n").arg(Grouped(RecordingBoard().FrameCount()))));
    }

    // A Start right after a Stop, before the window came to the last run's
    // reports: they are taken before the new run begins, so its statistics
    // and its smoothing hold nothing of the run before.
    void startRightAfterStopLeavesTheLastRunsReportsBehind()
    {
        RecordingBoard().SetFrameAnswer(0, 55, 0); // every frame of the first run fails
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        auto* start = ControlNamed<QPushButton>(*form, "StartOutButton");
        auto* stop = ControlNamed<QPushButton>(*form, "StopButton");
        start->click();
        QVERIFY(WaitForFrames(20));
        stop->click();

        // The next run's frames whole, its first one held until it is let go.
        RecordingBoard().SetFrameAnswer(0, 0, 2 * FrameWords);
        std::atomic<bool> hold{true};
        RecordingBoardControl::ScopedFrameHook holder([&](uint32_t, const uint16_t*, uint32_t) {
            while (hold)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        const uint32_t framesBefore = RecordingBoard().FrameCount();
        start->click();
        QTest::qWait(100);
        const uint64_t framesBeforeTheFirst = form->LastRunLog().Statistics().Frames();
        const bool seedsSmoothing = form->Readouts().FirstReport;
        hold = false;
        stop->click();
        QTRY_COMPARE(form->LastRunLog().Statistics().Frames(),
                     uint64_t(RecordingBoard().FrameCount() - framesBefore));

        QCOMPARE(framesBeforeTheFirst, uint64_t(0));
        QVERIFY(seedsSmoothing);
        QCOMPARE(form->LastRunLog().Statistics().Failed(), uint64_t(0));
        QVERIFY(form->LastRunLog().Statistics().Statuses().empty());
    }

    void saveRunLog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("way");
        QTest::newRow("JSON by Ctrl+S") << "run.json"
                                        << "shortcut";
        QTest::newRow("CSV from the status list") << "periods.csv"
                                                  << "StatusList";
    }

    void saveRunLog()
    {
#if defined(__SANITIZE_THREAD__)
        // The file dialog's model reads the folder on a thread of Qt's own,
        // which hands its results over in Qt code the sanitizer cannot see.
        QSKIP("Qt's file dialog thread is not instrumented");
#endif
        QFETCH(QString, name);
        QFETCH(QString, way);
        RecordingBoard().SetFrameAnswer(4, 1007, 0);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(40000);
        RunFrames(*form, 60);

        const QString path = QDir::current().absoluteFilePath(name);
        SaveDialogAnswerer answerer(path);
        if (way == QStringLiteral("shortcut"))
            PressInWindow(*form, Qt::CTRL | Qt::Key_S);
        else
            ChooseFromContextMenu(*ControlNamed<QListWidget>(*form, "StatusList")->viewport(),
                                  QStringLiteral("Save run log..."));
        QTRY_VERIFY(QFile::exists(path));
        QVERIFY(answerer.Seen);
        QCOMPARE(answerer.Title, QStringLiteral("Save run log"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.size() > 2);
        QCOMPARE(lines.last(), QByteArray()); // ends with a line end
        const uint64_t frames = RecordingBoard().FrameCount();

        if (name.endsWith(QStringLiteral(".csv"))) {
            QCOMPARE(lines[0].toStdString() + "\n", CsvPeriodHeading());
            uint64_t framesInPeriods = 0;
            for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
                const QList<QByteArray> fields = lines[i].split(',');
                QCOMPARE(fields.size(), qsizetype(10));
                QCOMPARE(fields[0].toLongLong(), i - 1);
                framesInPeriods += fields[3].toULongLong();
            }
            QCOMPARE(framesInPeriods, frames);
            return;
        }

        // The form ddsstream --json writes: a start object, an interval
        // object per period, the summary; each with ddsstream's keys.
        RunHeader header;
        const std::vector<std::string> startKeys = KeysOf(JsonStart(header));
        const std::vector<std::string> periodKeys = KeysOf(JsonPeriod(PeriodFigures()));
        const json start = json::parse(lines[0].toStdString());
        QVERIFY(KeysOf(lines[0].toStdString()) == startKeys);
        QVERIFY(start["type"] == json("start"));
        QVERIFY(start["device"] == json(0));
        QVERIFY(start["clock_hz"] == json(40000000));
        QVERIFY(start["pattern"] == json("DDS.txt"));
        QVERIFY(start["pattern_words"] == json(3));
        QVERIFY(start["report_interval"] == json(0.1));
        uint64_t framesInPeriods = 0;
        for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
            QVERIFY(KeysOf(lines[i].toStdString()) == periodKeys);
            const json period = json::parse(lines[i].toStdString());
            QVERIFY(period["type"] == json("interval"));
            framesInPeriods += period["frames"].get<uint64_t>();
        }
        QCOMPARE(framesInPeriods, frames);
        const std::string summary = lines[lines.size() - 2].toStdString() + "\n";
        QCOMPARE(summary, JsonSummary(form->LastRunLog().Statistics(), std::nullopt,
                                      form->LastRunLog().Header().ClockKhz));
        QVERIFY(json::parse(summary)["frames"] == json(frames));
        QVERIFY(json::parse(summary)["failed"] == json(1));
        QVERIFY(json::parse(summary)["statuses"] == json::parse(R"({"1007": 1})"));
    }

    // A file that cannot be written: the error box names it as it was
    // typed, letters beyond ASCII included.
    void saveErrorNamesTheFileAsTyped()
    {
#if defined(__SANITIZE_THREAD__)
        QSKIP("Qt's file dialog thread is not instrumented");
#endif
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        RunFrames(*form, 10);

        // A folder that does not exist, so the file cannot be written.
        const QString name = QStringLiteral("nonexistent-dir/\u00dcn\u00efcode-\u65e5\u672c.json");
        const QString path = QDir::current().absoluteFilePath(name);
        SaveDialogAnswerer answerer(path);
        BoxAnswerer boxes(QMessageBox::Ok);
        PressInWindow(*form, Qt::CTRL | Qt::Key_S);
        QTRY_COMPARE(boxes.Seen.size(), size_t(1));
        QVERIFY(answerer.Seen);
        const QString text = boxes.Seen[0].Text;
        QVERIFY2(text.startsWith(QStringLiteral("Cannot write the run log to /")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("/%1: ").arg(name)), qPrintable(text));
        QCOMPARE(boxes.Seen[0].Icon, QMessageBox::Critical);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(RunStatisticsTest)
#include "RunStatisticsTest.moc"

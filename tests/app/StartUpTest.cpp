// SPDX-License-Identifier: MIT
// The window after start-up: idle state, clock label, a failed pattern load,
// the rate constant and the layout.
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "WindowFixture.h"

namespace {
// Two lines with CRLF ends: a plain hex word, and a word with a repeat count. "ABCDx3" stands for
// three words, so the file expands to the four words 1234, ABCD, ABCD, ABCD that the idle test
// expects.
const QByteArray SamplePattern("1234\r\nABCDx3\r\n");
}

// Checks the main window as it stands right after creation, with each test building its own form
// in a working folder that holds a chosen pattern file or none. The folder has to exist before the
// form, because the pattern is loaded while the form is being created. Where the load is meant to
// fail, a box answerer is set up before the form as well, since the error box already appears
// during creation. The tests then read the controls by name and the form's pattern and read-out
// state, and share nothing but the sample pattern.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void idleStateAfterStartUp()
    {
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        // A null QString compares equal to an empty one, so this holds for any title without text.
        QCOMPARE(form->windowTitle(), QString());
        for (const char* name : {"DetectButton", "DeviceList", "StartOutButton", "StopCheck",
                                 "WriteClockTrack", "StatusList"})
            QVERIFY2(ControlNamed<QWidget>(*form, name)->isEnabled(), name);
        QVERIFY(!ControlNamed<QPushButton>(*form, "StopButton")->isEnabled());
        QVERIFY(!ControlNamed<QCheckBox>(*form, "StopCheck")->isChecked());
        QCOMPARE(ControlNamed<QSlider>(*form, "WriteClockTrack")->value(), 0);
        QCOMPARE(ControlNamed<QLabel>(*form, "WriteClockLabel")->text(),
                 QStringLiteral("&Output Clock: External"));
        // The five read-outs, RepLabel0 to RepLabel4, stay blank until there is something to
        // report.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(ControlNamed<QLabel>(*form, qPrintable(QStringLiteral("RepLabel%1").arg(i)))
                         ->text(),
                     QString());
        QCOMPARE(ControlNamed<QListWidget>(*form, "StatusList")->count(), 0);
        QCOMPARE(form->Unit().Pattern.Expand(), (PatternTable{0x1234, 0xABCD, 0xABCD, 0xABCD}));
        QCOMPARE(form->Readouts().TimerFrequency, int64_t(10'000'000));
        // The scale is 30720 times the timer frequency above: 30720 * 10,000,000 =
        // 307,200,000,000. A change to either factor shows up here.
        QCOMPARE(double(form->Readouts().RateScale), 307'200'000'000.0);
        // The captions keep their access keys.
        QCOMPARE(ControlNamed<QPushButton>(*form, "DetectButton")->text(),
                 QStringLiteral("Re&detect"));
        QCOMPARE(ControlNamed<QPushButton>(*form, "StartOutButton")->text(),
                 QStringLiteral("&Start"));
        QCOMPARE(ControlNamed<QPushButton>(*form, "StopButton")->text(), QStringLiteral("S&top"));
        QCOMPARE(ControlNamed<QCheckBox>(*form, "StopCheck")->text(), QStringLiteral("Send &1MT"));
    }

    void clockLabel_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QString>("label");
        // The slider already stands at 0, and setting an unchanged value emits no valueChanged, so
        // this row sees the label as start-up left it. The "back to 0" row moves away first and so
        // tests the change handler.
        QTest::newRow("0") << QList<int>{0} << "&Output Clock: External";
        QTest::newRow("1") << QList<int>{1} << "&Output Clock: 1 KHz";
        QTest::newRow("1500") << QList<int>{1500} << "&Output Clock: 1500 KHz";
        QTest::newRow("40000") << QList<int>{40000} << "&Output Clock: 40000 KHz";
        QTest::newRow("back to 0") << QList<int>{40000, 0} << "&Output Clock: External";
    }

    void clockLabel()
    {
        QFETCH(QList<int>, positions);
        QFETCH(QString, label);
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        auto* track = ControlNamed<QSlider>(*form, "WriteClockTrack");
        for (int position : positions)
            track->setValue(position);
        QCOMPARE(ControlNamed<QLabel>(*form, "WriteClockLabel")->text(), label);
    }

    void keyboardMovesTheClock()
    {
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        auto* track = ControlNamed<QSlider>(*form, "WriteClockTrack");
        track->setFocus();
        // One single step, from 0 to 1.
        QTest::keyClick(track, Qt::Key_Right);
        QCOMPARE(ControlNamed<QLabel>(*form, "WriteClockLabel")->text(),
                 QStringLiteral("&Output Clock: 1 KHz"));
        // A page step is 100 and adds to the step before: 1 + 100 = 101.
        QTest::keyClick(track, Qt::Key_PageUp);
        QCOMPARE(ControlNamed<QLabel>(*form, "WriteClockLabel")->text(),
                 QStringLiteral("&Output Clock: 101 KHz"));
    }

    void startUpWithoutPatternFile()
    {
        // A null pointer leaves the folder without a DDS.txt.
        WorkingFolder folder(nullptr);
        BoxAnswerer answerer(QMessageBox::Ok);
        const auto form = CreateShownForm();
        QCOMPARE(answerer.Seen.size(), size_t(1));
        QCOMPARE(answerer.Seen[0].Text, QStringLiteral("Cannot open file DDS.txt."));
        QCOMPARE(answerer.Seen[0].Title, QString());
        QCOMPARE(answerer.Seen[0].Icon, QMessageBox::Critical);
        // Start-up ended at the load: no counter, no detection, no clock label.
        QCOMPARE(form->Readouts().TimerFrequency, int64_t(0));
        // The comparison of doubles is relative, so against 0.0 only an exact zero passes.
        QCOMPARE(double(form->Readouts().RateScale), 0.0);
        QCOMPARE(ControlNamed<QListWidget>(*form, "DeviceList")->count(), 0);
        QCOMPARE(ControlNamed<QLabel>(*form, "WriteClockLabel")->text(), QString());
        QVERIFY(!ControlNamed<QPushButton>(*form, "StopButton")->isEnabled());
        QVERIFY(form->isVisible());
        // The label is blank only because start-up never filled it; the slider's handler works all
        // the same and writes it at the first move.
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(5);
        QCOMPARE(ControlNamed<QLabel>(*form, "WriteClockLabel")->text(),
                 QStringLiteral("&Output Clock: 5 KHz"));
    }

    void badLineStopsTheLoad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<PatternTable>("words");
        // The space after the 3 belongs to the count field and makes it invalid. The word 1234 was
        // stored before that line, while 5678 after it is never read.
        QTest::newRow("earlier words kept")
            << QByteArray("1234\nFFFFx3 \n5678\n") << "'3 ' is not a valid integer value."
            << PatternTable{0x1234};
        // The box shows file bytes as they are, never as markup.
        QTest::newRow("markup shown as text")
            << QByteArray("<b>1\n") << "'$<b>1' is not a valid integer value." << PatternTable{};
        // A count field of megabytes would make a box larger than the screen.
        QTest::newRow("huge field cut")
            << QByteArray("1234\nFFFFx" + QByteArray(4 << 20, '7'))
            << "'" + QString(256, '7') + "...' is not a valid integer value."
            << PatternTable{0x1234};
    }

    void badLineStopsTheLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(PatternTable, words);
        WorkingFolder folder(&file);
        BoxAnswerer answerer(QMessageBox::Ok);
        const auto form = CreateShownForm();
        QCOMPARE(answerer.Seen.size(), size_t(1));
        QCOMPARE(answerer.Seen[0].Text, message);
        QCOMPARE(answerer.Seen[0].Format, Qt::PlainText);
        // A failed load keeps what it had read up to the bad line, so the table is neither cleared
        // nor filled any further.
        QCOMPARE(form->Unit().Pattern.Expand(), words);
    }

    void layoutAtDesignSizeAndWider()
    {
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        form->resize(676, 486);
        // Lets pending events run, then forces the layout, so that the geometries below are final.
        QTest::qWait(0);
        form->layout()->activate();
        const auto geometryOf = [&](const char* name) {
            return ControlNamed<QWidget>(*form, name)->geometry();
        };
        // Positions are relative to each control's parent. The top rows and the columns fill the
        // window exactly: 17 + 24 + 445 = 486 high and 193 + 97 + 257 + 129 = 676 wide.
        QCOMPARE(geometryOf("WriteClockLabel"), QRect(0, 0, 676, 17));
        QCOMPARE(geometryOf("WriteClockTrack"), QRect(0, 17, 676, 24));
        QCOMPARE(geometryOf("Panel1"), QRect(0, 41, 193, 445));
        QCOMPARE(geometryOf("Panel2"), QRect(0, 0, 193, 25));
        QCOMPARE(geometryOf("DeviceList"), QRect(0, 25, 193, 420));
        // Centred in a width of 193: (193 - 73) / 2 = 60.
        QCOMPARE(geometryOf("DetectButton"), QRect(60, 0, 73, 25));
        QCOMPARE(geometryOf("Panel3"), QRect(193, 41, 97, 445));
        QCOMPARE(geometryOf("StartOutButton"), QRect(0, 0, 97, 24));
        QCOMPARE(geometryOf("StopButton"), QRect(0, 24, 97, 24));
        QCOMPARE(geometryOf("StopCheck"), QRect(0, 48, 97, 17));
        QCOMPARE(geometryOf("Panel5"), QRect(290, 41, 257, 445));
        // The fifth label of 17 pixels each, hence 4 * 17 = 68.
        QCOMPARE(geometryOf("RepLabel4"), QRect(0, 68, 257, 17));
        QCOMPARE(geometryOf("StatusList"), QRect(547, 41, 129, 445));

        // The window grows by 200 by 100. The status list takes all the extra width, 129 + 200 =
        // 329, while the other columns keep theirs; the added height goes to the columns, 445 +
        // 100 = 545.
        form->resize(876, 586);
        form->layout()->activate();
        QCOMPARE(geometryOf("WriteClockLabel").width(), 876);
        QCOMPARE(geometryOf("WriteClockTrack").width(), 876);
        QCOMPARE(geometryOf("StatusList"), QRect(547, 41, 329, 545));
        QCOMPARE(geometryOf("Panel1").size(), QSize(193, 545));
        QCOMPARE(geometryOf("Panel3").width(), 97);
        QCOMPARE(geometryOf("Panel5").width(), 257);
        QCOMPARE(geometryOf("DetectButton"), QRect(60, 0, 73, 25));
    }
};

// Supplies main(), which runs the private slots as tests, once per row where a slot with the same
// name and the suffix _data exists. The moc output is included below because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"

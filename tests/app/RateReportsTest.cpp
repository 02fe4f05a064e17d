// SPDX-License-Identifier: MIT
// Frame reports reaching the window: read-outs, title and their order.
#include <clocale>

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include "WindowFixture.h"
#include "stream/FrameConstants.h"

namespace {
// Feeds frame reports into the queue of a real window and compares the labels and title it then
// shows. No run is started: a test sets FirstReport as Start would, posts interval and status
// through Reports(), and lets the event loop handle them before it reads anything. The smoothed
// interval is kept in the window's Readouts(), so what a report shows depends on the ones before
// it.
const QByteArray SamplePattern("1234\n");

QString Text(TMainForm& form, const char* label)
{
    return ControlNamed<QLabel>(form, label)->text();
}

// Posts one report the way the stream thread does and lets the window handle it.
void Report(TMainForm& form, uint32_t interval, uint32_t status)
{
    // The post only queues the report. Pending() at 0 says the window has taken it, and
    // processEvents() then runs what the handling itself queued, so callers can read the labels at
    // once.
    form.Reports().FrameDone(interval, status, 0);
    QTRY_VERIFY(form.Reports().Pending() == 0);
    QCoreApplication::processEvents();
}
// Counts the paint events of the widgets it watches.
class PaintCount : public QObject {
public:
    int Of(QObject* widget) const { return counts_.value(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts_[watched];
        // False passes the event on, so the watched widgets still paint while being counted.
        return false;
    }

private:
    QHash<QObject*, int> counts_;
};
} // namespace

class RateReportsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RecordingBoard().Reset(); }
    // Runs after each data row, since both locales are process-wide and would carry their decimal
    // symbol into the next test.
    void cleanup()
    {
        QLocale::setDefault(QLocale::system());
        std::setlocale(LC_ALL, "");
    }

    void sequenceAfterStart_data()
    {
        QTest::addColumn<QList<uint32_t>>("report");
        QTest::addColumn<QStringList>("texts"); // title, RepLabel0, RepLabel2, RepLabel1, RepLabel3
        QTest::addColumn<double>("smoothed");
        // Reports handled in this order right after Start, at 10,000,000 ticks per second.
        QTest::newRow("too long") << QList<uint32_t>{0xFFFFFFFF, 0}
                                  << QStringList{"", "Throughput: 72 T/s", "Interval too long", "",
                                                 ""}
                                  << 0.0;
        // The report before left the smoothed interval at 0, so this one seeds it: 30720 words *
        // 10000000 / 1536000 ticks = 200000 T/s in both read-outs.
        QTest::newRow("seed") << QList<uint32_t>{1536000, 0}
                              << QStringList{"", "Throughput: 200 000 T/s", "Interval: 0.1536s",
                                             "(Smoothed): 200 000 T/s", "(Smoothed): 0.1536s"}
                              << 1536000.0;
        // A new interval enters the mean with a weight of 1/100: (99 * 1536000 + 1536100) / 100 =
        // 1536001.
        QTest::newRow("blend") << QList<uint32_t>{1536100, 0}
                               << QStringList{"", "Throughput: 199 987 T/s", "Interval: 0.15361s",
                                              "(Smoothed): 200 000 T/s", "(Smoothed): 0.1536001s"}
                               << 1536001.0;
        // Status 4201000 is 4200000 plus 1000 words, yet the throughput still counts a full frame:
        // 30720 * 10000000 / 21000 = 14628571. The mean is (99 * 1536001 + 21000) / 100, about
        // 1520851.
        QTest::newRow("short frame")
            << QList<uint32_t>{21000, 4201000}
            << QStringList{"4201000", "Throughput: 14 628 571 T/s", "Interval: 0.0021s",
                           "(Smoothed): 201 992 T/s", "(Smoothed): 0.1520851s"}
            << 1520851.0;
    }

    // The rows build on each other, so one window takes them all in turn.
    void sequenceAfterStart()
    {
        // Static, so the window and its mean survive from row to row. A later row run alone would
        // seed the mean instead of blending into it.
        static std::unique_ptr<WorkingFolder> folder;
        static std::unique_ptr<TMainForm> form;
        if (!form) {
            folder = std::make_unique<WorkingFolder>(&SamplePattern);
            form = CreateShownForm();
            form->Readouts().FirstReport = true; // as Start leaves it
        }
        QFETCH(QList<uint32_t>, report);
        QFETCH(QStringList, texts);
        QFETCH(double, smoothed);
        Report(*form, report[0], report[1]);
        QCOMPARE(form->windowTitle(), texts[0]);
        QCOMPARE(Text(*form, "RepLabel0"), texts[1]);
        QCOMPARE(Text(*form, "RepLabel2"), texts[2]);
        QCOMPARE(Text(*form, "RepLabel1"), texts[3]);
        QCOMPARE(Text(*form, "RepLabel3"), texts[4]);
        QCOMPARE(double(form->Readouts().SmoothedInterval), smoothed);
        QCOMPARE(Text(*form, "RepLabel4"), QString());
        // The last row, known by its tag, ends the window before its folder and while the
        // application object still exists. A row added after it has to take over this check.
        if (QTest::currentDataTag() == QLatin1String("short frame")) {
            form.reset();
            folder.reset();
        }
    }

    void statusZeroKeepsTheTitle()
    {
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        form->Readouts().FirstReport = true;
        // A nonzero status replaces the title, 0 leaves the older one standing, and 0xFFFFFFFF is
        // shown unsigned, not as -1.
        Report(*form, 1536000, 21);
        QCOMPARE(form->windowTitle(), QStringLiteral("21"));
        Report(*form, 1536000, 0);
        QCOMPARE(form->windowTitle(), QStringLiteral("21"));
        Report(*form, 1536000, 0xFFFFFFFF);
        QCOMPARE(form->windowTitle(), QStringLiteral("4294967295"));
    }

    void decimalSymbolOfTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("processLocale"); // the C library's, as Qt sets it
        QTest::addColumn<uint32_t>("interval");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("throughput"); // grouped by blanks in every locale
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << QByteArray()
                               << 21000u << QStringLiteral("Interval: 0,0021s")
                               << QStringLiteral("Throughput: 14 628 571 T/s");
        QTest::newRow("U+066B") << QLocale(QLocale::Arabic, QLocale::Egypt) << QByteArray()
                                << 21001u << QStringLiteral("Interval: 0\u066B0021001s")
                                << QStringLiteral("Throughput: 14 627 875 T/s");
        // ps_AF's decimal point is U+066B in the C library too, two bytes.
        QTest::newRow("U+066B, process locale ps_AF")
            << QLocale(QLocale::Pashto, QLocale::Afghanistan) << QByteArray("ps_AF.UTF-8") << 21002u
            << QStringLiteral("Interval: 0\u066B0021002s")
            << QStringLiteral("Throughput: 14 627 178 T/s");
    }

    void decimalSymbolOfTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, processLocale);
        QFETCH(uint32_t, interval);
        QFETCH(QString, seconds);
        QFETCH(QString, throughput);
        QLocale::setDefault(locale);
        if (!processLocale.isEmpty()) {
            // Set before setlocale(), which looks in this folder when it loads the locale.
            qputenv("LOCPATH", DDSGEN_TEST_LOCALES);
            QVERIFY2(std::setlocale(LC_ALL, processLocale.constData()),
                     "the test locale is made by the build into " DDSGEN_TEST_LOCALES);
        }
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        form->Readouts().FirstReport = true;
        Report(*form, interval, 0);
        QCOMPARE(Text(*form, "RepLabel2"), seconds);
        // mid(10) drops "Interval: ". A first report seeds the mean, so the smoothed read-out
        // repeats its number.
        QCOMPARE(Text(*form, "RepLabel3"), QStringLiteral("(Smoothed): ") + seconds.mid(10));
        QCOMPARE(Text(*form, "RepLabel0"), throughput);
    }

    // A report repaints the read-outs it changes and nothing beneath them,
    // and each keeps the window's background colour.
    void readoutsRepaintOnlyThemselves()
    {
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        form->Readouts().FirstReport = true;
        Report(*form, 1536000, 0);
        // Drains the paints still due from start-up and the first report, so they are not counted
        // below.
        QCoreApplication::processEvents();
        PaintCount paints;
        QWidget* const panel = ControlNamed<QWidget>(*form, "Panel5");
        QWidget* const label = ControlNamed<QLabel>(*form, "RepLabel0");
        for (QWidget* widget : {static_cast<QWidget*>(form.get()), panel, label})
            widget->installEventFilter(&paints);
        // The interval has to differ from the first: 199 987 replaces 200 000, whereas an
        // unchanged text would give the label no reason to repaint.
        Report(*form, 1536100, 0);
        // Painting happens later, in the event loop, so the zero counts below mean something only
        // once the label has been painted.
        QTRY_VERIFY(paints.Of(label) > 0);
        QCOMPARE(paints.Of(panel), 0);
        QCOMPARE(paints.Of(form.get()), 0);

        const QImage window = form->grab().toImage();
        const QPoint corner = label->mapTo(form.get(), QPoint(1, 1));
        QCOMPARE(window.pixelColor(corner), form->palette().color(QPalette::Window));
    }

    void reportsAreHandledInPostingOrder()
    {
        WorkingFolder folder(&SamplePattern);
        const auto form = CreateShownForm();
        form->Readouts().FirstReport = true;
        // All 1000 are queued before the event loop runs again. The title holds the status handled
        // last, so 1000 with nothing pending means the last one posted was also the last handled.
        for (uint32_t status = 1; status <= 1000; ++status)
            form->Reports().FrameDone(1536000, status, 0);
        QTRY_COMPARE(form->windowTitle(), QStringLiteral("1000"));
        QCOMPARE(form->Reports().Pending(), size_t(0));
    }
};

QTEST_MAIN(RateReportsTest)
#include "RateReportsTest.moc"

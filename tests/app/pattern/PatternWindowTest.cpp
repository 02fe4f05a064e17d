// SPDX-License-Identifier: MIT
// The Pattern window driven from the main window through its controls by
// object name: opened by Ctrl+P and the pattern context menu; files opened
// (a pattern file, and the imports with their options' dialog taken with
// Enter), a port composed, each made the window's with Use and played on
// the recording test board, whose first frame is the one the table that
// `ddspattern import`/`compose` then `expand` give for the same input would
// make (its hash); the refusals: a bad file with the tools' message, a bit
// driven twice, a table too long, Open and Use off during a run; Save as
// and Export writing what the tools write, Export with the options chosen
// in its dialog too (Cancel writes nothing, FLAC's rate refused); Reload,
// and a source changed on disk; the run's header naming the source; a
// composed port drawn in the view at known zooms (its lanes' pixels, the
// cursor line); a large file read with its progress and Cancel while the
// window's events go on.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>

#include "tests/app/WindowFixture.h"
#include "app/compose/SignalTable.h"
#include "app/pattern/PatternWindow.h"
#include "app/patternview/PatternView.h"
#include "generate/PortForm.h"
#include "interchange/InterchangeFile.h"
#include "pattern/LoadPattern.h"
#include "stream/FrameConstants.h"
#include "tests/app/patternview/LaneLevel.h"
#include "tests/interchange/LargeCsv.h"
#include "tests/support/ChildProcess.h"
#include "tests/tools/ddspattern/RunTool.h"

namespace {

// Handed by pointer to WorkingFolder, these words are what the window shows at first as DDS.txt:
// three different values, so three words in three runs. A test that expects nothing to have
// changed looks for them again.
const QByteArray ThreeWords("0001\n0002\n0003\n");

QString Local(const std::string& path)
{
    return QString::fromStdString(path);
}

// Gives null until the window has been made, which happens at its first opening and not with the
// main window. Callers test the pointer before they use it.
PatternWindow* PatternWindowOf(TMainForm& form)
{
    return form.findChild<PatternWindow*>(QStringLiteral("PatternWindow"));
}

// The main window must be active first, as a shortcut typed at an inactive window would not reach
// its action. Failures end the program through qFatal because QVERIFY returns without a value and
// so cannot stand in a function that returns a reference.
PatternWindow& OpenPatternWindow(TMainForm& form)
{
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qFatal("the window did not become active");
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    PatternWindow* window = PatternWindowOf(form);
    if (!window || !window->isVisible())
        qFatal("Ctrl+P did not open the Pattern window");
    return *window;
}

QString LabelText(QWidget& window, const char* name)
{
    return ControlNamed<QLabel>(window, name)->text();
}

QAction* Action(QWidget& window, const char* name)
{
    return ControlNamed<QAction>(window, name);
}

// Runs `act` on the next visible dialog of that object name.
class DialogAnswerer : public QObject {
public:
    // A modal dialog holds up the call that opens it, so the test cannot act after that call; this
    // object acts from a timer inside the dialog's own event loop. It must therefore be made
    // before the action is triggered and live until the action returns. It needs no Q_OBJECT,
    // since it connects only a lambda.
    DialogAnswerer(const QString& name, std::function<void(QDialog&)> act)
        : Name(name), Act(std::move(act))
    {
        connect(&Timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The name test lets several answerers wait at once, each passing over the other's
            // dialog. Seen makes an answerer good for one dialog: a second one of the same name is
            // left to another answerer.
            if (Seen || !dialog || !dialog->isVisible() || dialog->objectName() != Name)
                return;
            // Set before Act runs, because Act may itself process events and let this timer fire
            // again while the same dialog is still up.
            Seen = true;
            Act(*dialog);
        });
        Timer.start(5);
    }
    // Tells the test afterwards whether the dialog came at all. Without looking at it, a test
    // would also pass when the window skipped the dialog.
    bool Seen = false;

private:
    QString Name;
    std::function<void(QDialog&)> Act;
    QTimer Timer;
};

// A file dialog answered with a file name, as a user would type it.
std::function<void(QDialog&)> ChooseFile(const QString& file)
{
    // The file name is captured by value, since the function is called later, from the answerer's
    // timer, when the caller's string may be gone.
    return [file](QDialog& dialog) {
        // The cast is unchecked: the object name given to the answerer must belong to a
        // QFileDialog.
        auto& files = static_cast<QFileDialog&>(dialog);
        files.selectFile(file);
        // QFileDialog keeps accept protected, so it is called by name. Queued, it runs after the
        // timer's handler has returned, which matters when accepting raises a further question,
        // such as whether to replace a file.
        QMetaObject::invokeMethod(&files, "accept", Qt::QueuedConnection);
    };
}

// Return presses the dialog's default button, so the dialog is taken with whatever its fields hold
// at that moment. A dialog that refuses its values stays open after this.
void PressEnter(QDialog& dialog)
{
    QTest::keyClick(&dialog, Qt::Key_Return);
}

// Hashes the words as bytes, low byte first whatever the host's byte order: 0x1234 goes in as
// 0x34, then 0x12. Both the expected and the recorded frames pass through here, so only equality
// of the results matters.
uint64_t Fnv1a(const uint16_t* words, size_t count)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < count; ++i)
        for (int shift : {0, 8}) {
            // The exclusive or comes before the multiplication; that order is what makes this
            // FNV-1a and not FNV-1. The product wraps at 64 bits, as unsigned arithmetic does.
            hash ^= (words[i] >> shift) & 0xFF;
            hash *= 1099511628211ull;
        }
    return hash;
}

// The first frame a table of these words makes: the words cut in a circle.
uint64_t ExpectedFrameHash(const PatternTable& words)
{
    // A frame has a fixed length, so a short table repeats in it: for the words 1, 2, 3, frame
    // word 4 is words[4 % 3], which is 2. A table longer than the frame is cut at the frame's end.
    // The table must not be empty, as its size is the divisor.
    std::vector<uint16_t> frame(FrameWords);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = words[i % words.size()];
    return Fnv1a(frame.data(), frame.size());
}

// The words `ddspattern expand --raw` gives for a pattern file's text.
PatternTable Expanded(const TemporaryFolder& folder, const std::string& patternText)
{
    // The text goes to the tool by way of a file in the caller's folder, which then also holds
    // expected.txt. A test that counts the folder's entries cannot use this helper first.
    const std::string file = folder.Write("expected.txt", patternText);
    const RunResult expand = RunTool({"expand", "--raw", file});
    if (expand.Status != 0)
        qFatal("expand failed: %s", expand.Err.c_str());
    // The raw output has two bytes a word, low byte first: the bytes 00 80 become 0x8000. The
    // casts to uint8_t keep a char above 0x7F from being sign-extended, which would fill the high
    // byte with ones.
    PatternTable words(expand.Out.size() / 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint16_t(uint8_t(expand.Out[2 * i]) | uint8_t(expand.Out[2 * i + 1]) << 8);
    return words;
}

// An unreadable file stops the run, so that it cannot be taken for an empty one and compare equal
// to other empty bytes.
QByteArray FileBytes(const std::string& path)
{
    QFile file(Local(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path.c_str());
    return file.readAll();
}

// The bytes of the file the action writes, named `output` in its dialog;
// the export options' dialog, when one comes, answered by `options` (Enter
// takes its defaults, as the import dialog's are taken), `optionsSeen` told.
QByteArray WrittenThroughDialog(PatternWindow& window, const char* action, const char* dialog,
                                const std::string& output,
                                const std::function<void(QDialog&)>& options = PressEnter,
                                bool* optionsSeen = nullptr)
{
    // Both answerers have to be waiting before the trigger, which returns only when the dialogs
    // are done. The order in which the dialogs come does not matter, as each is known by its name.
    DialogAnswerer save(QLatin1String(dialog), ChooseFile(Local(output)));
    DialogAnswerer exportOptions(QStringLiteral("ExportOptionsDialog"), options);
    Action(window, action)->trigger();
    if (!save.Seen)
        qFatal("no dialog %s", dialog);
    // The options' dialog is reported and not demanded, because some formats have none; the file
    // dialog, by contrast, is required of every caller.
    if (optionsSeen)
        *optionsSeen = exportOptions.Seen;
    // No file and an empty file both give empty bytes. A test for which the difference counts has
    // to look for the file itself.
    return QFileInfo::exists(Local(output)) ? FileBytes(output) : QByteArray();
}

// Each control of the dialog named before "=" set, as a user would, to
// the value after it ("ClockField=250", "CodingField=twos"), a switch named
// alone turned on; then Enter.
std::function<void(QDialog&)> SetControls(const QStringList& settings)
{
    return [settings](QDialog& dialog) {
        for (const QString& setting : settings) {
            // Only the first equals sign divides name from value, so a value may hold more of
            // them: "MapField=tb.count[3:0]=0-3,clk=4" gives MapField and
            // "tb.count[3:0]=0-3,clk=4". A setting without the sign has an empty value, which is
            // right for a switch.
            const QString name = setting.section(QLatin1Char('='), 0, 0);
            const QString value = setting.section(QLatin1Char('='), 1);
            QWidget* control = ControlNamed<QWidget>(dialog, qPrintable(name));
            if (auto* number = qobject_cast<QSpinBox*>(control)) {
                number->setFocus();
                // The old number is selected so that typing replaces it; otherwise the new digits
                // would be added to the ones already there.
                number->selectAll();
                QTest::keyClicks(number, value);
                // A spin box refuses or alters keys that lead outside its range. Read back here, a
                // wrong number stops the test at its cause instead of showing later as files that
                // differ.
                if (number->value() != value.toInt())
                    qFatal("%s took %d, not %s", qPrintable(name), number->value(),
                           qPrintable(value));
            } else if (auto* choice = qobject_cast<QComboBox*>(control)) {
                // findText gives -1 for a text that is not there, and setting that index would
                // silently clear the choice.
                if (choice->findText(value) < 0)
                    qFatal("%s has no %s", qPrintable(name), qPrintable(value));
                choice->setCurrentIndex(choice->findText(value));
            } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
                line->setFocus();
                line->selectAll();
                QTest::keyClicks(line, value);
                // A validator or a length limit may drop typed characters, so the text is compared
                // with what was meant.
                if (line->text() != value)
                    qFatal("%s took %s, not %s", qPrintable(name), qPrintable(line->text()),
                           qPrintable(value));
            } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
                // A click toggles, so the box must be off at first. One that starts on would be
                // turned off here and caught by the check below.
                QTest::mouseClick(box, Qt::LeftButton);
                if (!box->isChecked())
                    qFatal("%s did not turn on", qPrintable(name));
            } else {
                qFatal("%s is no control the test sets", qPrintable(name));
            }
        }
        // Enter comes once every control is set. With an empty list it is all that happens, so
        // SetControls({}) takes the dialog's defaults just as PressEnter does.
        PressEnter(dialog);
    };
}

// Starts a run, takes the hash of the board's first frame, stops.
uint64_t FirstFrameHash(TMainForm& form)
{
    // Guards the hash, which the board's hook writes and this function reads, in case the hook
    // runs on another thread than the window's.
    std::mutex lock;
    std::optional<uint64_t> hash;
    {
        // The hook lives in a block of its own that begins before Start and ends after Stop, so
        // the first frame cannot slip by it and the hash is read only once the hook's scope is
        // over.
        RecordingBoardControl::ScopedFrameHook hook(
            [&](uint32_t, const uint16_t* words, uint32_t count) {
                std::lock_guard guard(lock);
                // Later frames find the hash set and leave it alone. For a table whose length does
                // not divide the frame's, they may begin at another word and hash differently.
                if (!hash)
                    hash = Fnv1a(words, count);
            });
        Click(form, "StartOutButton");
        if (!WaitForFrames(2))
            qFatal("no frames");
        Click(form, "StopButton");
    }
    std::lock_guard guard(lock);
    // Without a recorded frame the result is 0, which then fails the caller's comparison with the
    // expected hash.
    return hash.value_or(0);
}

// An import file and the options the import dialog sends it with.
struct ImportCase {
    const char* Name;
    std::string Bytes;
};

// Two wires over 5 us: a rises at 2, b falls at 3. At 1000 kHz, a sample a microsecond, the pair
// (a, b) reads 01, 01, 11, 10, 10. The escaped quote in the text is b's identifier, used again in
// its value changes.
const std::string Vcd = "$timescale 1us $end\n$scope module top $end\n"
                        "$var wire 1 ! a $end\n$var wire 1 \" b $end\n$upscope $end\n"
                        "$enddefinitions $end\n#0\n0!\n1\"\n#2\n1!\n#3\n0\"\n#5\n";
// A header and three rows of bits. With D0 as the lowest bit the rows are the words 1, 6 and 7,
// all different, so swapped columns or rows would show in the frame.
const std::string Csv = "D0,D1,D2\n1,0,0\n0,1,1\n1,1,1\n";
// The length is given because the second byte is zero and would otherwise end the string after one
// byte. Taken low byte first, the six bytes are the words 0x0001, 0x1234 and 0xFFFF.
const std::string Raw = std::string("\x01\x00\x34\x12\xff\xff", 6);

// What ends a read before its end, once its bar shows.
enum class Interrupt { None, CancelButton, CloseWindow };

// What the window lets happen while it reads, seen by a timer on its thread.
class DuringARead : public QObject {
public:
    // OpenFile returns only when the read is over, so the state during it can be seen only from
    // events handled meanwhile. This object must be made before the call, and destroyed before the
    // window it refers to.
    DuringARead(PatternWindow& window, const QString& file, Interrupt interrupt)
        : Window(window), Bar(*ControlNamed<QProgressBar>(window, "OpenProgress"))
    {
        // The filter sits on the bar to count its paint events, which show that the bar was drawn
        // and not merely made visible.
        Bar.installEventFilter(this);
        connect(&Timer, &QTimer::timeout, this, [this, file, interrupt] {
            // Ticks outside a read are passed over, among them those that fall before the read has
            // begun, so the counts below speak of the read alone.
            if (!Window.Reading())
                return;
            ++Ticks;
            // One tick with an action still on, or with a second OpenFile accepted, turns this
            // false for good. The terms are tried in order, so the nested OpenFile is called only
            // while all three actions are off, and not again after a failure.
            Refused = Refused && !Action(Window, "OpenAction")->isEnabled()
                      && !Action(Window, "UseAction")->isEnabled()
                      && !Action(Window, "ReloadAction")->isEnabled() && !Window.OpenFile(file);
            if (!Bar.isVisible())
                return;
            Shown = true;
            // One value a tick while the bar is visible; the test then checks that the sequence
            // does not go back.
            Values.push_back(Bar.value());
            if (interrupt == Interrupt::None || Interrupted)
                return;
            // Set before the click or the close, as either may process events and bring this
            // handler round again; the read is thus interrupted once.
            Interrupted = true;
            if (interrupt == Interrupt::CancelButton)
                QTest::mouseClick(ControlNamed<QPushButton>(Window, "CancelOpenButton"),
                                  Qt::LeftButton);
            else
                Window.close();
        });
        Timer.start(10);
    }
    PatternWindow& Window;
    QProgressBar& Bar;
    QTimer Timer;
    int Ticks = 0;
    int Paints = 0;
    // Starts true and can only fall, so by itself it proves nothing if no tick came during the
    // read. It has to be read together with Ticks, Shown or Interrupted.
    bool Refused = true;
    bool Shown = false;
    bool Interrupted = false;
    std::vector<int> Values;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Paints before and after the read do not count; they would say nothing about whether the
        // window stays alive during it.
        if (event->type() == QEvent::Paint && Window.Reading())
            ++Paints;
        // The event is only watched: returning true would swallow it, and the bar would not be
        // drawn.
        return false;
    }
};

} // namespace

// Drives the window as a user does and takes the command line tool as the reference: the same
// input goes through both, and the words, files or messages are compared. Most slots first make a
// WorkingFolder with DDS.txt, then the main window, then the Pattern window. Playing is judged by
// the hash of the first frame the recording board gets. Dialogs and boxes are answered by objects
// set up before the call that raises them.
class PatternWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and, where there are data rows, before each
    // row, so frames of an earlier case are not taken for the next one's.
    void init() { RecordingBoard().Reset(); }

    void opensFromShortcutAndContextMenu_data()
    {
        // Apart from "shortcut", the value is the object name of the widget that gets the context
        // menu event, so a further place needs only a row here.
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+P") << "shortcut";
        QTest::newRow("device list") << "DeviceList";
        QTest::newRow("button column") << "Panel3";
    }

    void opensFromShortcutAndContextMenu()
    {
        QFETCH(QString, way);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        // Nothing has opened the window yet, so a window found later in this test is the work of
        // the shortcut or the menu.
        QVERIFY(!PatternWindowOf(*form));
        if (way == QStringLiteral("shortcut")) {
            OpenPatternWindow(*form);
        } else {
            QWidget* widget = ControlNamed<QWidget>(*form, qPrintable(way));
            // A list is a scroll area whose mouse and menu events go to its viewport. Sent to the
            // list itself, the event would not take the path of a real click.
            if (auto* list = qobject_cast<QListWidget*>(widget))
                widget = list->viewport();
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    widget->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(widget, &event);
            // The menu may come up only after the event has been handled, so the test waits for it
            // before reading its actions.
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Pattern..."));
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions()[0]).center());
        }
        QTRY_VERIFY(PatternWindowOf(*form) && PatternWindowOf(*form)->isVisible());
        PatternWindow& window = *PatternWindowOf(*form);
        QVERIFY(!window.isModal());
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: DDS.txt"));
        QCOMPARE(LabelText(window, "WordsLabel"), QStringLiteral("3 words in 3 runs"));
        QCOMPARE(LabelText(window, "PeriodLabel"), QStringLiteral("Period: at the external clock"));
        // Moving the main window's slider must renew the period in the open Pattern window: 3
        // words at 2000 kHz are 1.5 us. Before this the text named the external clock.
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(2000);
        QCOMPARE(LabelText(window, "PeriodLabel"),
                 QStringLiteral("Period: 1.5 \u00b5s at 2000 kHz"));
    }

    void everyControlHasAnAccessibleName()
    {
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        // Walks all child widgets, so a control added later is checked without a change here.
        // Those that take no focus, such as plain labels, and windows of their own are passed
        // over.
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            // Qt's own parts of a control (a spin box's line edit) are named by Qt.
            if (!widget->focusPolicy() || widget->isWindow()
                || widget->objectName().startsWith(QStringLiteral("qt_")))
                continue;
            // The object name is checked first because the next message uses it to say which
            // control lacks an accessible name; here only the class name can be given.
            QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        }
    }

    void openedPatternFilePlaysAfterUse()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string text = "8000x2\n0001\nFFFF\n";
        const std::string file = scratch.Write("ramp.txt", text);
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        DialogAnswerer open(QStringLiteral("OpenDialog"), ChooseFile(Local(file)));
        Action(window, "OpenAction")->trigger();
        QVERIFY(open.Seen);
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: ramp.txt"));
        QCOMPARE(LabelText(window, "WordsLabel"), QStringLiteral("4 words in 3 runs"));
        // Shown, not yet the window's: Start still plays DDS.txt.
        QCOMPARE(FirstFrameHash(*form), ExpectedFrameHash({1, 2, 3}));
        // The test plays twice, so the board is put back between the runs as init() does between
        // tests; the second hash then comes from a board in the same state as the first.
        RecordingBoard().Reset();
        Action(window, "UseAction")->trigger();
        // The same text went through the window and through the tool's expand, so both must read
        // the repeat count alike for the hashes to agree.
        QCOMPARE(FirstFrameHash(*form), ExpectedFrameHash(Expanded(scratch, text)));
        QCOMPARE(form->PatternSource(), std::string("ramp.txt"));
        QCOMPARE(form->LastRunLog().Header().PatternFile, std::string("ramp.txt"));
    }

    // Each import through its options' dialog, as typed there (nothing but
    // Enter: the defaults, the clock the slider's); the VCD also as iverilog
    // simulated it from a Verilog testbench. The frames are those of the
    // tool's import of it with the same options.
    void importsPlayAsTheToolImportsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // none: the testbench's dump
        QTest::addColumn<QStringList>("toolOptions");
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("VCD, the slider's clock") << "dump.vcd" << QByteArray::fromStdString(Vcd)
                                                 << QStringList{"--clock", "1000"} << QStringList{};
        // Empty bytes tell the test to simulate the testbench. The part from 10 us to 170 us is
        // 160 us, which is 16 samples at 100 kHz, and the map puts the four bits of count on bits
        // 0 to 3 and clk on bit 4. The typed options say the same as the tool's.
        QTest::newRow("VCD made by iverilog")
            << "counter.vcd" << QByteArray()
            << QStringList{"--clock", "100",   "--start", "10us",
                           "--end",   "170us", "--map",   "tb.count[3:0]=0-3,clk=4"}
            << QStringList{"ClockField=100", "StartField=10us", "EndField=170us",
                           "MapField=tb.count[3:0]=0-3,clk=4"};
        QTest::newRow("CSV") << "bits.csv" << QByteArray::fromStdString(Csv) << QStringList{}
                             << QStringList{};
        QTest::newRow("raw") << "words.raw" << QByteArray::fromStdString(Raw) << QStringList{}
                             << QStringList{};
    }

    void importsPlayAsTheToolImportsThem()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, toolOptions);
        QFETCH(QStringList, typed);
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        if (bytes.isEmpty()) {
            // The testbench is copied into the scratch folder because the commands run there and
            // leave their outputs beside it, away from the sources.
            std::filesystem::copy_file(COUNTER_TESTBENCH, scratch.Path("tb.v"));
            // Missing iverilog fails here: the Makefile's deps-test installs it.
            QCOMPARE(RunShell(scratch.Path(""), "iverilog -o tb tb.v && vvp tb > vvp.log").Status,
                     0);
        }
        // For the simulated row the name is not free: it has to be the one under which the
        // simulation writes its dump. The other rows' files are written here from their bytes.
        const std::string file = bytes.isEmpty()
                                     ? scratch.Path(name.toStdString())
                                     : scratch.Write(name.toStdString(), bytes.toStdString());
        std::vector<std::string> args{"import", file};
        for (const QString& option : toolOptions)
            args.push_back(option.toStdString());
        const RunResult imported = RunTool(args);
        QCOMPARE(imported.Status, 0);

        const auto form = CreateShownForm();
        // Set before the file is opened, as the import dialog offers the slider's clock by
        // default. The first VCD row types nothing and so depends on 1000 here matching the tool's
        // --clock 1000.
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(1000);
        PatternWindow& window = OpenPatternWindow(*form);
        DialogAnswerer options(QStringLiteral("ImportDialog"), SetControls(typed));
        QVERIFY(window.OpenFile(Local(file)));
        QVERIFY(options.Seen);
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: ") + name);
        Action(window, "UseAction")->trigger();
        // The tool's import gives pattern text, which Expanded turns into words with a second call
        // of the tool; the window's own reader has no part in the expected value.
        QCOMPARE(FirstFrameHash(*form), ExpectedFrameHash(Expanded(scratch, imported.Out)));
    }

    void importWarningIsShown()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        // A pulse of 1 us that a 100 kHz sample (every 10 us) misses.
        const std::string file = scratch.Write(
            "short.vcd", "$timescale 1us $end\n$var wire 1 ! a $end\n$enddefinitions $end\n"
                         "#0\n0!\n#5\n1!\n#6\n0!\n#40\n");
        // The pulse lies between 5 and 6 us, while samples fall at 0, 10, 20 and 30 us, so all of
        // them read 0. The import still succeeds, with status 0, and the loss is told on the error
        // output alone.
        const RunResult imported = RunTool({"import", file, "--clock", "100"});
        QCOMPARE(imported.Status, 0);
        QVERIFY(!imported.Err.empty());
        const auto form = CreateShownForm();
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(100);
        PatternWindow& window = OpenPatternWindow(*form);
        DialogAnswerer options(QStringLiteral("ImportDialog"), PressEnter);
        QVERIFY(window.OpenFile(Local(file)));
        // The tool puts its own name before the message and a line end after it. The window's
        // label has neither, so both are taken off before comparing.
        QString expected = QString::fromStdString(imported.Err).trimmed();
        expected.remove(0, QStringLiteral("ddspattern: ").size());
        QCOMPARE(LabelText(window, "NotesLabel"), expected);
    }

    void badFileShowsTheToolsMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("toolOptions");
        // Each row has one fault its reader must refuse: G is no hexadecimal digit, x is neither 0
        // nor 1, 7 is not a bit, and three bytes do not make whole 16-bit words.
        QTest::newRow("pattern line") << "bad.txt" << QByteArray("0001\n12G4\n") << QStringList{};
        QTest::newRow("VCD value") << "bad.vcd"
                                   << QByteArray("$var wire 1 ! a $end\n$enddefinitions $end\n"
                                                 "#0\nx!\n#4\n")
                                   << QStringList{"--clock", "1000"};
        QTest::newRow("CSV field") << "bad.csv" << QByteArray("D0\n1\n7\n") << QStringList{};
        QTest::newRow("raw odd bytes") << "bad.raw" << QByteArray("abc") << QStringList{};
    }

    void badFileShowsTheToolsMessage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, toolOptions);
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string file = scratch.Write(name.toStdString(), bytes.toStdString());
        std::vector<std::string> args{"check", file};
        // A pattern file is judged by the tool's check, anything else by its import, since that is
        // the reader the window would use for it.
        if (name.endsWith(QStringLiteral(".txt")) == false) {
            args = {"import", file};
            for (const QString& option : toolOptions)
                args.push_back(option.toStdString());
        }
        const RunResult tool = RunTool(args);
        QVERIFY(tool.Status != 0);
        const auto form = CreateShownForm();
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(1000);
        PatternWindow& window = OpenPatternWindow(*form);
        const auto before = window.Table();
        // Waits in the pattern file's row too, where no import dialog is expected; its Seen is not
        // looked at. The box answerer counts the boxes, and exactly one must come.
        DialogAnswerer options(QStringLiteral("ImportDialog"), PressEnter);
        BoxAnswerer box(QMessageBox::Ok);
        QVERIFY(!window.OpenFile(Local(file)));
        QCOMPARE(box.Seen.size(), size_t(1));
        // The tool's first line, without its name.
        QString expected = QString::fromStdString(tool.Err).section(QLatin1Char('\n'), 0, 0);
        expected.remove(0, QStringLiteral("ddspattern: ").size());
        QCOMPARE(box.Seen[0].Text.section(QLatin1Char('\n'), 0, 0), expected);
        // A message may quote the file's name or contents. As plain text they show as they are,
        // where Qt's automatic format could take something like a tag for markup.
        QCOMPARE(box.Seen[0].Format, Qt::PlainText);
        QCOMPARE(window.Table(), before);
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: DDS.txt"));
    }

    void openAndUseAreOffDuringARun()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string file = scratch.Write("other.txt", "FFFF\n");
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        QVERIFY(window.OpenFile(Local(file)));
        Click(*form, "StartOutButton");
        // The actions are looked at only after a frame has reached the board, when the run is
        // surely under way and not just asked for.
        QVERIFY(WaitForFrames(1));
        QVERIFY(!Action(window, "OpenAction")->isEnabled());
        QVERIFY(!Action(window, "UseAction")->isEnabled());
        // Neither the call nor the action changes the run's table.
        QVERIFY(!window.OpenFile(Local(file)));
        // Triggering a disabled QAction does nothing, so this also shows that the action is really
        // off and not merely drawn grey.
        Action(window, "UseAction")->trigger();
        QCOMPARE(form->Unit().Pattern, RunTable(std::vector<uint16_t>{1, 2, 3}));
        Click(*form, "StopButton");
        // Stop must bring both actions back; left off, they would keep the user from changing the
        // table after a run.
        QVERIFY(Action(window, "OpenAction")->isEnabled());
        QVERIFY(Action(window, "UseAction")->isEnabled());
    }

    void composedPortPlaysAsTheToolComposesIt()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        auto& signalTable = *ControlNamed<SignalTable>(window, "SignalTable");
        Action(signalTable, "AddSignalAction")->trigger();
        // Two default signals must go on different bits, since a port with a bit driven twice is
        // not composable and the check below would fail.
        Action(signalTable, "AddSignalAction")->trigger();
        QVERIFY(signalTable.Report().Composable());
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: composed"));
        std::vector<std::string> args{"compose"};
        // The arguments are made from the form the table holds at this moment, so the tool gets
        // the very signals the window composed, whatever the defaults are.
        for (const std::string& argument : ComposeArguments(signalTable.Form()))
            args.push_back(argument);
        const RunResult composed = RunTool(args);
        QCOMPARE(composed.Status, 0);
        // Compared word by word before it is played, so that a wrong composition shows here and a
        // fault in Use or in the run shows in the frame's hash.
        QCOMPARE(window.Table()->Expand(), Expanded(scratch, composed.Out));
        Action(window, "UseAction")->trigger();
        QCOMPARE(FirstFrameHash(*form), ExpectedFrameHash(Expanded(scratch, composed.Out)));
        QCOMPARE(form->LastRunLog().Header().PatternFile, std::string("composed"));
    }

    // The signal table's port drawn in the window's view at known zooms:
    // a word a column, bit 0 a clock of 64 words high and 64 low (low first),
    // bit 15 a constant 1, bit 14 not driven; the cursor put on word 120.
    void composedPortIsDrawnInTheView_data()
    {
        QTest::addColumn<int>("zoomIns"); // + pressed in the view
        QTest::addColumn<int>("wordColumns");
        QTest::newRow("whole table, a word a column") << 0 << 1;
        QTest::newRow("zoomed in twice") << 2 << 4;
        QTest::newRow("zoomed in four times") << 4 << 16;
    }

    void composedPortIsDrawnInTheView()
    {
        QFETCH(int, zoomIns);
        QFETCH(int, wordColumns);
        // Stands alone, without a main window, so the clock that otherwise comes from the slider
        // is given by hand. The window must be exposed before its columns are counted, for the
        // view's width is settled only then.
        PatternWindow window(nullptr);
        window.SetClockKhz(1000);
        window.resize(1300, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PortForm port;
        port.Rows = {DefaultRow(Kind::Clock), DefaultRowAt(Kind::Constant, 15)};
        // This gives halves of 64 words: low for 0 to 63, high for 64 to 127, low again for 128 to
        // 191. The drop at word 128 is the step examined below.
        port.Rows[0].Values[1].Text = "64";
        auto& view = *ControlNamed<PatternView>(window, "PatternView");
        // As many words as the view has columns: the whole table a word a column.
        port.Words = uint64_t(view.View().Columns());
        // The words looked at go up to 130, and their low half up to 191, so a view with fewer
        // columns could not show the whole pattern at a word a column.
        QVERIFY(*port.Words > 200);
        ControlNamed<SignalTable>(window, "SignalTable")->SetForm(port);
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: composed"));
        // Two words of one jump look like a DAC's square: the lanes by their switch.
        ControlNamed<QCheckBox>(window, "LanesSwitch")->setChecked(true);
        QVERIFY(view.Lanes());
        QCOMPARE(view.View().Scale(), (ViewScale{1, 1}));
        // Clicked before any zooming, while a column is a word: 120 pixels right of the plot's
        // left edge is then word 120. At a wider zoom the same pixel would be another word.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          QPoint(view.PlotLeft() + 120, view.viewport()->height() / 2));
        QCOMPARE(view.View().Cursor(), size_t(120));
        QVERIFY(LabelText(window, "CursorReadout").startsWith(QStringLiteral("word 120 ")));
        // Each press doubles the width of a word: two give 4 columns, four give 16. The words near
        // the cursor have to stay in view, or the column lookup below stops the test.
        for (int i = 0; i < zoomIns; ++i)
            QTest::keyClick(&view, Qt::Key_Plus);
        QCOMPARE(view.View().Scale(), (ViewScale{1, uint64_t(wordColumns)}));

        const QImage image = view.Render();
        const LaneLayout layout(view.viewport()->size(), true);
        // Gives the first column of a word at the present zoom, so one set of checks serves all
        // three rows. A word out of view is fatal, as no column could be given for it.
        const auto column = [&](size_t word) {
            const std::optional<int> at = view.View().ColumnOfWord(word);
            if (!at)
                qFatal("word %zu is not shown", word);
            return *at;
        };
        // Words 64 to 127 high, 128 to 191 low: each level, the step in
        // the first column of word 128, and beyond it when a word is wider.
        QCOMPARE(LevelAt(image, layout, column(118), 0), 'H');
        // The last column of word 127: the same column at a word a column, and 15 further on at
        // 16. The high level must hold right up to the step.
        QCOMPARE(LevelAt(image, layout, column(127) + wordColumns - 1, 0), 'H');
        // B is the column where the lane shows both levels, joined by the step. It belongs to the
        // new word, 128, and not to the one before it.
        QCOMPARE(LevelAt(image, layout, column(128), 0), 'B');
        QCOMPARE(LevelAt(image, layout, column(130), 0), 'L');
        // Bits 15 and 14 must stay level where bit 0 changes, so a step drawn into a wrong lane is
        // found. The bit that is not driven reads as low.
        for (size_t word : {118, 128, 130}) {
            QCOMPARE(LevelAt(image, layout, column(word), 15), 'H');
            QCOMPARE(LevelAt(image, layout, column(word), 14), 'L');
        }
        // The cursor line down the lanes in word 120's first column only.
        for (int y : {layout.Lanes().top(), layout.Lanes().bottom()})
            QCOMPARE(image.pixel(layout.Lanes().left() + column(120), y), kCursorColour);
        // At a word a column this is the very next pixel, so the cursor line may be one pixel wide
        // and no more.
        QVERIFY(image.pixel(layout.Lanes().left() + column(121), layout.Lanes().top())
                != kCursorColour);
    }

    void portWithAFaultIsNotComposed_data()
    {
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("a bit driven twice") << false;
        QTest::newRow("a table too long") << true;
    }

    void portWithAFaultIsNotComposed()
    {
        QFETCH(bool, tooLong);
        WorkingFolder folder(&ThreeWords);
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        auto& signalTable = *ControlNamed<SignalTable>(window, "SignalTable");
        PortForm port;
        // Two default clocks sit on the same bit, which is the fault of the first case.
        port.Rows = {DefaultRow(Kind::Clock), DefaultRow(Kind::Clock)};
        if (tooLong) {
            // The second row becomes a counter on bit 1, clear of the clock on bit 0, so that the
            // length, one word over the most allowed, is the only fault left.
            port.Rows[1] = DefaultRowAt(Kind::Counter, 1);
            port.Words = uint64_t(kMostPatternWords) + 1;
        }
        signalTable.SetForm(port);
        // The port is checked here apart from the window, to learn which fault the window's label
        // should repeat.
        const PortReport report = CheckPort(port);
        QVERIFY(!report.Composable());
        QVERIFY(
            LabelText(window, "ComposeStatusLabel").startsWith(QStringLiteral("Not composed: ")));
        // A fault of the port as a whole comes first; when there is none, the fault lies with a
        // row and the first row's text is taken.
        const std::string fault = report.Fault.empty() ? report.Rows[0].Fault : report.Fault;
        QVERIFY2(LabelText(window, "ComposeStatusLabel").contains(QString::fromStdString(fault)),
                 qPrintable(LabelText(window, "ComposeStatusLabel")));
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: DDS.txt"));
        // A port that cannot be composed must leave the table on show alone: still the three words
        // of DDS.txt, not an empty table.
        QCOMPARE(window.Table()->size(), size_t(3));
    }

    void saveAsWritesWhatImportWrites()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string file = scratch.Write("bits.csv", Csv);
        const std::string toolOutput = scratch.Path("tool.txt");
        QCOMPARE(RunTool({"import", file, "-o", toolOutput}).Status, 0);
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        DialogAnswerer options(QStringLiteral("ImportDialog"), PressEnter);
        QVERIFY(window.OpenFile(Local(file)));
        // The bytes are compared, not the words, so any comments and the grouping of repeats must
        // agree too. The two files have different names, so the text may not depend on the name it
        // is saved under.
        QCOMPARE(
            WrittenThroughDialog(window, "SaveAsAction", "SaveAsDialog", scratch.Path("saved.txt")),
            FileBytes(toolOutput));
    }

    void exportWritesWhatTheToolExports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("clocked"); // whether --clock applies to the format
        QTest::newRow("VCD") << "out.vcd" << true;
        QTest::newRow("CSV") << "out.csv" << false;
        QTest::newRow("WAV") << "out.wav" << true;
        QTest::newRow("raw") << "out.raw" << false;
    }

    void exportWritesWhatTheToolExports()
    {
        QFETCH(QString, name);
        QFETCH(bool, clocked);
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string pattern = scratch.Write("p.txt", "8000x3\n0001\n7FFF\n");
        const std::string toolOutput = scratch.Path("tool-" + name.toStdString());
        std::vector<std::string> args{"export", pattern, "-o", toolOutput};
        // The tool is given a clock only for formats that record one. The window's slider is put
        // to the same 500 kHz below, since the options' dialog is taken with its defaults.
        if (clocked)
            args.insert(args.end(), {"--clock", "500"});
        QCOMPARE(RunTool(args).Status, 0);
        const auto form = CreateShownForm();
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(500);
        PatternWindow& window = OpenPatternWindow(*form);
        QVERIFY(window.OpenFile(Local(pattern)));
        QCOMPARE(WrittenThroughDialog(window, "ExportAction", "ExportDialog",
                                      scratch.Path(name.toStdString())),
                 FileBytes(toolOutput));
    }

    // The options chosen in the export options' dialog give what the tool
    // writes with them; a CSV, which takes none, has no dialog.
    void exportOptionsWriteWhatTheToolWritesWithThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("toolOptions");
        QTest::addColumn<bool>("dialog");
        // Each row gives the same choice twice, as controls to set in the dialog and as options
        // for the tool. The two lists must be changed together.
        QTest::newRow("VCD, the bus, 250 kHz")
            << "out.vcd" << QStringList{"ClockField=250", "BusField"}
            << QStringList{"--clock", "250", "--bus"} << true;
        QTest::newRow("WAV, 8 bits twos, 48 kHz")
            << "out.wav" << QStringList{"ClockField=48", "BitsField=8", "CodingField=twos"}
            << QStringList{"--clock", "48", "--bits", "8", "--coding", "twos"} << true;
        QTest::newRow("FLAC, 12 bits, 96 kHz")
            << "out.flac" << QStringList{"ClockField=96", "BitsField=12"}
            << QStringList{"--clock", "96", "--bits", "12"} << true;
        QTest::newRow("raw, high byte first")
            << "out.raw" << QStringList{"BigEndianField"} << QStringList{"--big-endian"} << true;
        QTest::newRow("CSV, no options") << "out.csv" << QStringList{} << QStringList{} << false;
    }

    void exportOptionsWriteWhatTheToolWritesWithThem()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, controls);
        QFETCH(QStringList, toolOptions);
        QFETCH(bool, dialog);
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        // C3A5 has different high and low bytes and bits set in both, so a wrong byte order, width
        // or coding changes the file; the repeats check that runs are written out in full.
        const std::string pattern = scratch.Write("p.txt", "8000x3\n0001\n7FFF\nC3A5x2\n");
        const std::string toolOutput = scratch.Path("tool-" + name.toStdString());
        std::vector<std::string> args{"export", pattern, "-o", toolOutput};
        for (const QString& option : toolOptions)
            args.push_back(option.toStdString());
        QCOMPARE(RunTool(args).Status, 0);
        const auto form = CreateShownForm();
        // None of the rows uses 500 kHz, so where a clock is typed the files agree only if the
        // typed value, and not the slider's, reaches the export.
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(500);
        PatternWindow& window = OpenPatternWindow(*form);
        QVERIFY(window.OpenFile(Local(pattern)));
        bool seen = false;
        const QByteArray written =
            WrittenThroughDialog(window, "ExportAction", "ExportDialog",
                                 scratch.Path(name.toStdString()), SetControls(controls), &seen);
        QCOMPARE(seen, dialog);
        QCOMPARE(written, FileBytes(toolOutput));
    }

    // Cancel in the options' dialog writes nothing.
    void exportOptionsCancelledWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("VCD") << "out.vcd";
        QTest::newRow("WAV") << "out.wav";
        QTest::newRow("raw") << "out.raw";
    }

    void exportOptionsCancelledWriteNothing()
    {
        QFETCH(QString, name);
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        const std::string output = scratch.Path(name.toStdString());
        bool seen = false;
        // The returned bytes are dropped, since they would be empty for an empty file as well; the
        // file is looked for by itself afterwards. The file dialog is answered as usual, and only
        // the options' dialog is cancelled.
        WrittenThroughDialog(
            window, "ExportAction", "ExportDialog", output,
            [](QDialog& dialog) {
                QTest::mouseClick(ControlNamed<QPushButton>(dialog, "ExportCancelButton"),
                                  Qt::LeftButton);
            },
            &seen);
        QVERIFY(seen);
        QVERIFY(!QFileInfo::exists(Local(output)));
        // The test puts nothing into this folder, so it must still be wholly empty: a cancelled
        // export may not leave a partial or temporary file under another name either.
        QCOMPARE(QDir(Local(scratch.Path(""))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // A FLAC file's rate is refused above 655 kHz in the tool's words; the
    // dialog stays open until the clock is one the file holds.
    void flacClockOverItsLimitIsRefused()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string pattern = scratch.Write("p.txt", "0001\nFFFF\n");
        const std::string toolOutput = scratch.Path("tool.flac");
        // 655 kHz is 655000 Hz, under the limit of 655350 Hz, while 656 kHz would be over it; this
        // is the highest whole kHz the tool takes.
        QCOMPARE(RunTool({"export", pattern, "-o", toolOutput, "--clock", "655"}).Status, 0);
        const auto form = CreateShownForm();
        ControlNamed<QSlider>(*form, "WriteClockTrack")->setValue(1000);
        PatternWindow& window = OpenPatternWindow(*form);
        QVERIFY(window.OpenFile(Local(pattern)));
        QString refusal;
        const QByteArray written = WrittenThroughDialog(
            window, "ExportAction", "ExportDialog", scratch.Path("out.flac"), [&](QDialog& dialog) {
                // The dialog starts with the slider's 1000 kHz, which is 1000000 Hz and too high,
                // so this first Enter has to be refused with the dialog still up.
                PressEnter(dialog);
                if (!dialog.isVisible())
                    qFatal("a FLAC file at 1000 kHz was taken");
                // Read before the new clock is typed, as the text could change with the field. It
                // is kept in a variable outside because the dialog is gone by the time it is
                // checked.
                refusal = LabelText(dialog, "ExportProblem");
                // Types over the refused clock and presses Enter a second time, in the same
                // dialog. The file written must then equal the tool's at 655 kHz.
                SetControls({"ClockField=655"})(dialog);
            });
        QVERIFY2(refusal.startsWith(QStringLiteral("a FLAC file takes sample rates up to 655350 "
                                                   "Hz")),
                 qPrintable(refusal));
        QCOMPARE(written, FileBytes(toolOutput));
    }

    void writingOverTheSourceIsRefused()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string pattern = scratch.Write("p.txt", "1234\n");
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        QVERIFY(window.OpenFile(Local(pattern)));
        // The save dialog asks whether to replace the file (Yes); the refusal follows (OK).
        QStringList boxes;
        QTimer answer;
        // The boxes here want different answers, so a timer of the test's own presses Yes where
        // there is such a button and OK otherwise. Saying Yes shows that the refusal does not rest
        // on the user's answer.
        connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes << box->text();
            (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)
                                           : box->button(QMessageBox::Ok))
                ->click();
        });
        answer.start(5);
        DialogAnswerer save(QStringLiteral("SaveAsDialog"), ChooseFile(Local(pattern)));
        Action(window, "SaveAsAction")->trigger();
        QVERIFY(save.Seen);
        QVERIFY(!boxes.isEmpty());
        // Only the last box is checked, because the question about replacing comes first. All
        // texts are joined in the failure message to show what came instead.
        QVERIFY2(boxes.last().endsWith(QStringLiteral("; it is not overwritten.")),
                 qPrintable(boxes.join(QLatin1Char('|'))));
        QCOMPARE(FileBytes(pattern), QByteArray("1234\n"));
    }

    void reloadReadsTheSourceAgain()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string pattern = scratch.Write("p.txt", "1234\n");
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        QVERIFY(window.OpenFile(Local(pattern)));
        {
            // The change is offered for reload; No keeps the table.
            BoxAnswerer no(QMessageBox::No);
            // Written while the window is idle; the notice of the change arrives through the event
            // loop, so the next line waits for it instead of checking at once.
            scratch.Write("p.txt", "1234\n5678\n");
            QTRY_COMPARE(no.Seen.size(), size_t(1));
            QVERIFY(no.Seen[0].Text.startsWith(QStringLiteral("p.txt has changed on disk.")));
        }
        QCOMPARE(window.Table()->size(), size_t(1));
        // Having said No does not rule out a later Reload, which reads the file as it is now: two
        // words.
        Action(window, "ReloadAction")->trigger();
        QCOMPARE(window.Table()->size(), size_t(2));
        // Made only after the block above has ended, so the answerer that says No is gone and
        // cannot take this box.
        BoxAnswerer yes(QMessageBox::Yes);
        scratch.Write("p.txt", "1\n2\n3\n4\n");
        // With Yes no further action is needed: the box's answer itself reads the four words in.
        // The wait covers both the notice and the read.
        QTRY_COMPARE(window.Table()->size(), size_t(4));
    }

    void droppedFileOpensOnEitherWindow_data()
    {
        QTest::addColumn<bool>("onPatternWindow");
        QTest::newRow("main window") << false;
        QTest::newRow("Pattern window") << true;
    }

    void droppedFileOpensOnEitherWindow()
    {
        QFETCH(bool, onPatternWindow);
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string pattern = scratch.Write("dropped.txt", "ABCD\n0001x4\n");
        const auto form = CreateShownForm();
        QWidget* target = form.get();
        // For the main window the Pattern window is left unopened, so the drop itself must make
        // and show it.
        if (onPatternWindow)
            target = &OpenPatternWindow(*form);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Local(pattern))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // In a real drag a window that does not accept the entry gets no drop. The events are sent
        // by hand here, so this has to be checked explicitly.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(PatternWindowOf(*form) && PatternWindowOf(*form)->isVisible());
        QCOMPARE(LabelText(*PatternWindowOf(*form), "SourceLabel"),
                 QStringLiteral("Source: dropped.txt"));
        // ABCD once and 0001 four times: five words in two runs, which shows that the file was
        // read and not merely named.
        QCOMPARE(LabelText(*PatternWindowOf(*form), "WordsLabel"),
                 QStringLiteral("5 words in 2 runs"));
    }

    void largeFileReadsWithProgressAndCancel()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        // Most of a second's read.
        const std::string file = scratch.Write("large.csv", LargeCsv(5'000'000));
        const auto form = CreateShownForm();
        PatternWindow& window = OpenPatternWindow(*form);
        // Kept for comparison after the cancelled read, which may not replace the table on show,
        // not even by a part of the new one.
        const auto before = window.Table();
        QVERIFY(!ControlNamed<QProgressBar>(window, "OpenProgress")->isVisible());
        {
            // Cancel, once the bar shows, leaves everything as it was, without a box.
            DuringARead read(window, Local(file), Interrupt::CancelButton);
            DialogAnswerer options(QStringLiteral("ImportDialog"), PressEnter);
            BoxAnswerer box(QMessageBox::Ok);
            // Cancel makes OpenFile return false as a failed read does, but no box may come: the
            // user asked for it and needs no message.
            QVERIFY(!window.OpenFile(Local(file)));
            QVERIFY(read.Interrupted);
            QVERIFY(box.Seen.empty());
            QVERIFY(read.Refused);
        }
        QCOMPARE(window.Table(), before);
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: DDS.txt"));
        QVERIFY(!ControlNamed<QProgressBar>(window, "OpenProgress")->isVisible());
        // The actions go off for the length of a read, so a cancelled one must turn them on again
        // or no file could be opened any more.
        QVERIFY(Action(window, "OpenAction")->isEnabled());
        // Read to its end: the table the same read gives on one thread; the
        // window's timers and painting went on meanwhile.
        DuringARead read(window, Local(file), Interrupt::None);
        DialogAnswerer options(QStringLiteral("ImportDialog"), PressEnter);
        QVERIFY(window.OpenFile(Local(file)));
        QVERIFY(read.Shown);
        // Ten ticks of a 10 ms timer mean that events were handled over at least about a tenth of
        // a second of the read, not just once at its start or end.
        QVERIFY2(read.Ticks >= 10, qPrintable(QString::number(read.Ticks)));
        QVERIFY(read.Paints > 0);
        QVERIFY(read.Refused);
        // Equal neighbours are allowed, as the bar need not move between two ticks; a smaller
        // value after a larger one is not.
        QVERIFY(std::is_sorted(read.Values.begin(), read.Values.end()));
        QVERIFY(!ControlNamed<QProgressBar>(window, "OpenProgress")->isVisible());
        QCOMPARE(LabelText(window, "SourceLabel"), QStringLiteral("Source: large.csv"));
        // Default options match the dialog taken with Enter. This read runs in the test itself,
        // without window or dialog, and gives the table to compare with.
        const ImportResult synchronous = ImportFile(file, Format::Csv, ImportOptions{});
        QVERIFY(synchronous.Table);
        QCOMPARE(*window.Table(), *synchronous.Table);
        // Closing the window cancels its read.
        const auto shown = window.Table();
        DuringARead closing(window, Local(file), Interrupt::CloseWindow);
        // The earlier answerers and watcher are still alive here. The first import answerer has
        // had its dialog and ignores this one, so a fresh one is needed; the first watcher goes on
        // ticking, but its results have been checked already.
        DialogAnswerer closingOptions(QStringLiteral("ImportDialog"), PressEnter);
        QVERIFY(!window.OpenFile(Local(file)));
        // Shows that the close came during the read, with the bar visible; otherwise the false
        // result could have had another cause.
        QVERIFY(closing.Interrupted);
        QVERIFY(!window.isVisible());
        // The window object outlives its closing, so its table can still be compared: the last
        // complete read stays.
        QCOMPARE(window.Table(), shown);
    }

    void openPatternFileOpensTheWindowWithTheFile()
    {
        WorkingFolder folder(&ThreeWords);
        TemporaryFolder scratch;
        const std::string pattern = scratch.Write("cli.txt", "ABCD\n");
        const auto form = CreateShownForm();
        // Called on the main window before any Pattern window exists, so this one call must make
        // the window, show it and read the file. A pattern file has no import options, hence no
        // answerer waits here.
        form->OpenPatternFile(Local(pattern));
        QVERIFY(PatternWindowOf(*form) && PatternWindowOf(*form)->isVisible());
        QCOMPARE(LabelText(*PatternWindowOf(*form), "SourceLabel"),
                 QStringLiteral("Source: cli.txt"));
        // Start still plays the window's table until Use.
        QCOMPARE(form->PatternSource(), std::string("DDS.txt"));
    }
};

// Makes the application object and runs the private slots. The generated moc file has to be
// included after the class, since a Q_OBJECT class defined in a .cpp file has no header for moc's
// output to include.
QTEST_MAIN(PatternWindowTest)
#include "PatternWindowTest.moc"

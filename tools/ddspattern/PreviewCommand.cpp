// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "tools/ddspattern/Interchange.h"
#include "pattern/LoadForTool.h"
#include "platform/WholeFile.h"
#include "text/Printable.h"
#include "preview/LanePreview.h"
#include "preview/PatternPreview.h"

#include <QBuffer>
#include <QGuiApplication>

#include <optional>
#include <ostream>

namespace {

// Splits at the first 'x': "1024x640" gives 1024 and 640. Whatever follows that 'x', a second one
// included, is handed to ParseWholeNumber as the height.
QSize ParseSize(const std::string& text)
{
    const size_t times = text.find('x');
    if (times == std::string::npos)
        throw UsageError("'" + text + "' is not a size WIDTHxHEIGHT (--size)");
    const uint32_t width = ParseWholeNumber("--size", text.substr(0, times));
    const uint32_t height = ParseWholeNumber("--size", text.substr(times + 1));
    // Both bounds are inclusive and are checked while the numbers are still unsigned, so the casts
    // to int below cannot overflow. The largest picture has 16384 * 16384 = 268435456 pixels.
    constexpr uint32_t kLargest = 16384;
    if (width < uint32_t(kMinimumPreviewSize.width())
        || height < uint32_t(kMinimumPreviewSize.height()) || width > kLargest || height > kLargest)
        throw UsageError("the size must be at least " + std::to_string(kMinimumPreviewSize.width())
                         + "x" + std::to_string(kMinimumPreviewSize.height()) + " and at most "
                         + std::to_string(kLargest) + "x" + std::to_string(kLargest));
    return QSize(int(width), int(height));
}

// The word clock in kHz, for a time axis in seconds.
std::optional<double> ParseClock(const Arguments& arguments)
{
    const std::string* text = arguments.Value("--clock");
    if (text == nullptr)
        return std::nullopt;
    const double khz = ParseNumber("--clock", *text);
    // Written as !(khz > 0) so that a NaN is refused too; khz <= 0 would be false for it.
    if (!(khz > 0) || khz > 1e9)
        throw UsageError("--clock is a number of kHz above 0 and at most 1000000000, not " + *text);
    return khz;
}

// The range the options choose within a table of `size` words.
PreviewRange ParseRange(const Arguments& arguments, size_t size)
{
    // The result satisfies First < size and 1 <= Count <= size - First. No range fits an empty
    // table, not even the default, which is why RunPreview deals with that case before it calls
    // this.
    PreviewRange range;
    if (const std::string* first = arguments.Value("--first"))
        range.First = ParseWholeNumber("--first", *first);
    // Has to come before the subtractions below, which are unsigned and would wrap for a First
    // beyond the end.
    if (range.First >= size)
        throw UsageError("--first " + std::to_string(range.First) + " is not within the table's "
                         + std::to_string(size) + " words");
    range.Count = size - range.First;
    if (const std::string* count = arguments.Value("--count")) {
        range.Count = ParseWholeNumber("--count", *count);
        // Compares with the words left instead of adding First and Count, a sum that could wrap.
        // With 1000 words and --first 900, a count of 1 to 100 is accepted.
        if (range.Count == 0 || range.Count > size - range.First)
            throw UsageError("--count must be 1 to " + std::to_string(size - range.First)
                             + " from word " + std::to_string(range.First));
    }
    return range;
}

// Where Qt's own messages go while a picture is drawn: after the program's
// name, like every other line it writes, escaped ("QStandardPaths:
// XDG_RUNTIME_DIR not set, ..." when there is no session).
std::ostream* QtMessages = nullptr;

// Qt's handler is a plain function pointer with no argument for user data, so the stream arrives
// through QtMessages. The message type is ignored: warnings and debug output look alike.
void SayQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (QtMessages != nullptr)
        *QtMessages << "ddspattern: " << Printable(message.toStdString()) << '\n';
}

// Sends Qt's messages to a stream for as long as the object lives, then puts the earlier handler
// back. The stream must outlive the object. Two must not overlap, because the destructor sets
// QtMessages to null and not to an outer object's stream.
class QtMessagesTo {
public:
    explicit QtMessagesTo(std::ostream& err) : previous_(qInstallMessageHandler(SayQtMessage))
    {
        QtMessages = &err;
    }
    ~QtMessagesTo()
    {
        // The handler goes back first, so SayQtMessage is no longer installed when its stream is
        // taken away.
        qInstallMessageHandler(previous_);
        QtMessages = nullptr;
    }
    // A copy would restore the handler a second time, and possibly while the original is still in
    // use.
    QtMessagesTo(const QtMessagesTo&) = delete;
    QtMessagesTo& operator=(const QtMessagesTo&) = delete;

private:
    QtMessageHandler previous_;
};

// The last word is shown inclusively: First 900 and Count 100 of 1000 read "words 900 to 999 of
// 1000". ParseRange keeps Count at 1 or more, so the - 1 cannot wrap.
QString Title(const std::string& file, PreviewRange range, size_t size)
{
    return QStringLiteral("%1: words %2 to %3 of %4")
        .arg(QString::fromLocal8Bit(file))
        .arg(range.First)
        .arg(range.First + range.Count - 1)
        .arg(size);
}

// Size, clock and output name are checked before the file is loaded, so a mistyped option is
// reported without waiting for it. The range has to wait, as its limits depend on the number of
// words loaded.
int RunPreview(const Arguments& arguments, std::ostream&, std::ostream& err)
{
    arguments.ExpectOperands({"FILE"});
    const std::string* output = arguments.Value("--output");
    if (output == nullptr)
        throw UsageError("missing -o OUT.png");
    const QSize size =
        arguments.Has("--size") ? ParseSize(*arguments.Value("--size")) : kDefaultPreviewSize;
    const std::optional<double> clockKhz = ParseClock(arguments);
    const std::string& file = arguments.Operands()[0];
    if (RefuseOutputThatIsInput(file, *output, err))
        return kExitUsage;
    const auto loaded = LoadForTool(file, "ddspattern", err);
    if (!loaded)
        return kExitFailed;
    if (loaded->Words.empty()) {
        err << "ddspattern: " << Printable(file)
            << ": the pattern table is empty, so there is nothing to preview.\n";
        return kExitFailed;
    }
    const PreviewRange range = ParseRange(arguments, loaded->Words.size());

    // Fonts need a GUI application; the offscreen platform needs no display.
    const QtMessagesTo messages(err);
    // Declared after `messages` and so destroyed before it: what Qt says while the application
    // starts or shuts down still reaches `err`.
    std::optional<QGuiApplication> application;
    // QGuiApplication takes argc by reference and needs it and argv to stay valid as long as it
    // exists, so they are static, and the strings are writable arrays. The count of 3 leaves out
    // the closing null.
    static int argc = 3;
    static char name[] = "ddspattern", platform[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    // Qt allows one application object per process, so one that a caller already created is used
    // as it is.
    if (QCoreApplication::instance() == nullptr)
        application.emplace(argc, argv);

    const QString title = Title(file, range, loaded->Words.size());
    // The || binds before the ?:, so either condition selects the lanes, and --lanes skips the
    // look at the words. The clock goes to RenderLanes alone; for the analog trace --clock is
    // validated but has no effect.
    const QImage image = arguments.Has("--lanes") || LooksLikeSeparateBits(loaded->Words, range)
                             ? RenderLanes(loaded->Words, range, size, title, clockKhz)
                             : RenderPreview(loaded->Words, range, size, title);
    // Encoded in memory, then written whole like every other output: a
    // full disk leaves no empty picture behind.
    QByteArray png;
    // The buffer writes straight into `png`, which therefore has to outlive it and holds the
    // encoded bytes after save.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        err << "ddspattern: cannot encode the picture as PNG\n";
        return kExitFailed;
    }
    // The first argument the callback gets is not needed, as the bytes go through the stream. An
    // empty result means success; otherwise it is the reason printed below.
    const std::string problem = platform::WriteWholeFile(
        *output, [&](int, std::ostream& out) { out.write(png.constData(), png.size()); });
    if (!problem.empty()) {
        err << "ddspattern: cannot write " << Printable(*output) << ": " << problem << '\n';
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace

const Command& PreviewCommand()
{
    // The names in the option list must match the strings looked up in RunPreview and its parsers.
    // The short form -o is read there under its long name.
    static const Command command{
        "preview",
        "preview FILE -o OUT.png [OPTION]...",
        "Draws the words FILE loads into as a PNG picture.",
        "The words are drawn as an analog trace, as a DAC on the port would show\n"
        "them (each word held until the next), over codes 0000 to FFFF, above the\n"
        "16 bit lanes D15 to D0 as logic traces. Where the words are more than the\n"
        "picture has columns, a column shows the span of its words.\n"
        "\n"
        "With --lanes, or by itself when the words are not a DAC trace, the picture\n"
        "is a timing diagram as a logic analyser draws one: the 16 bit lanes alone,\n"
        "D0 at the top, high and low levels, the time axis in words (and seconds\n"
        "with --clock). The words are not a DAC trace when more than a third of the\n"
        "words drawn jump from the word before by more than a quarter of the span\n"
        "between the lowest and the highest word drawn, as a port of separate\n"
        "signals does (ddspattern compose); sines, ramps, squares and counters move\n"
        "in small steps or seldom.\n"
        "\n"
        "Options:\n"
        "  -o, --output OUT.png   where to write the picture (required)\n"
        "  --first N              the first word to draw, from 0 (default 0)\n"
        "  --count N              how many words to draw (default: to the end)\n"
        "  --size WIDTHxHEIGHT    the picture's size in pixels (default 1024x640,\n"
        "                         at least 320x360)\n"
        "  --lanes                draw the bit lanes alone, as a timing diagram\n"
        "  --clock KHZ            the word clock in kHz: the timing diagram's axis\n"
        "                         also reads in seconds\n"
        "\n"
        "No display is needed. A file that does not load is reported as\n"
        "'ddspattern check' reports it.\n",
        {{"--output", true, "-o"},
         {"--first", true},
         {"--count", true},
         {"--size", true},
         {"--lanes"},
         {"--clock", true}},
        RunPreview,
    };
    return command;
}

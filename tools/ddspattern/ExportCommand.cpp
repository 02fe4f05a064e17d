// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "tools/ddspattern/Interchange.h"
#include "pattern/LoadForTool.h"
#include "text/Printable.h"

#include "interchange/InterchangeFile.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>

namespace {

// Loads a pattern file, repeats its table as often as asked and writes the words to a file in
// another format. RunExport settles everything about the command line first: the format, which
// options fit it, and the ranges of their values. Only then does it compare output with input,
// load the pattern, lay out the repeated runs through RunsOf and pass them to ExportFile. This
// table pairs an option with the formats it has a meaning for, as a set of flags; --format,
// --output and --periods have no row because they are not tied to a format.
const FormatOption kExportOptions[] = {
    {"--clock", kVcd | kSound}, {"--bus", kVcd},        {"--bits", kSound},
    {"--coding", kSound},       {"--big-endian", kRaw},
};

// Bounds how far RunsOf can multiply the list of runs in memory. The help text of --periods states
// the same number.
constexpr uint64_t kMostPeriods = 65536;

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The table's runs, `periods` times over.
std::vector<WordRun> RunsOf(const RunTable& table, uint64_t periods)
{
    // Equal words meeting where two periods join become one run: A x 2, B x 1, A x 3 taken twice
    // gives A 2, B 1, A 5, B 1, A 3. A table of a single run stays a single run until its count is
    // full.
    std::vector<WordRun> runs;
    for (uint64_t period = 0; period < periods; ++period)
        for (const WordRun& run : table.Runs()) {
            // Many periods of one long run would overflow a run's count:
            // past that, the same word starts a run of its own.
            if (!runs.empty() && runs.back().Word == run.Word
                && runs.back().Count <= UINT32_MAX - run.Count)
                runs.back().Count += run.Count;
            else
                runs.push_back(run);
        }
    return runs;
}

// The output stream has no name because the result goes to the file named by --output.
int RunExport(const Arguments& arguments, std::ostream&, std::ostream& err)
{
    arguments.ExpectOperands({"FILE"});
    // The option is required: unlike import, this command has no standard output to fall back on.
    const std::string* output = arguments.Value("--output");
    if (output == nullptr)
        throw UsageError("missing -o OUT");
    const Format format = FormatOf(arguments, *output);
    CheckOptionsFit(arguments, kExportOptions, format);
    // With --format the name OUT no longer decides the format, so --format wav -o tone.txt gets
    // this far; the extension still has to say which kind of sound file to write.
    if (format == Format::Sound && arguments.Value("--format") != nullptr
        && !IsSoundExtension(std::filesystem::path(*output).extension().string()))
        throw UsageError("a sound file is written as .wav, .flac, .aiff or .au: name OUT so");
    const uint64_t periods = WholeOption(arguments, "--periods", 1, kMostPeriods, 1);
    // The default of 1000 also stands for formats that take no --clock, so the value is always
    // within range when it reaches the options.
    const uint64_t clock = WholeOption(arguments, "--clock", 1, kLargestClockKhz, 1000);
    // The clock is the sound's sample rate; FLAC holds rates up to 655350 Hz.
    if (format == Format::Sound
        && Lowered(std::filesystem::path(*output).extension().string()) == ".flac"
        && clock > kMostFlacClockKhz)
        throw UsageError("a FLAC file takes sample rates up to 655350 Hz, and --clock is its "
                         "rate (KHZ x 1000 Hz): give --clock "
                         + std::to_string(kMostFlacClockKhz)
                         + " or less, or write .wav, .aiff or .au, which take any clock"
                         + (arguments.Has("--clock") ? "" : " (the default is 1000)"));
    // Called for its complaints alone and the result dropped: a bad sound option is refused before
    // the input is read. The value is built again below, where it is used.
    if (format == Format::Sound)
        SoundOptionsOf(arguments);

    // Has to come before anything is written, or the export could replace the very pattern it
    // reads.
    if (RefuseOutputThatIsInput(arguments.Operands()[0], *output, err))
        return kExitUsage;
    const auto loaded = LoadForTool(arguments.Operands()[0], "ddspattern", err);
    if (!loaded)
        return kExitFailed;
    // An empty table would give no runs however many periods were asked for, so it ends here,
    // before OUT is touched.
    if (loaded->Words.empty()) {
        err << "ddspattern: " << Printable(arguments.Operands()[0]) << " holds no word\n";
        return kExitFailed;
    }
    const std::vector<WordRun> runs = RunsOf(loaded->Words, periods);
    try {
        ExportOptions options;
        options.ClockKhz = clock;
        options.Bus = arguments.Has("--bus");
        if (format == Format::Sound)
            options.Sound = SoundOptionsOf(arguments);
        options.BigEndian = arguments.Has("--big-endian");
        // An empty string means success. Trouble with writing comes back as text, while words or
        // options that the format cannot hold arrive as a FormatError; both paths end in the
        // failure status below.
        const std::string problem = ExportFile(*output, format, runs, options);
        if (problem.empty())
            return kExitDone;
        err << "ddspattern: cannot write " << Printable(*output) << ": " << problem << '\n';
    } catch (const FormatError& error) {
        ReportFormatError(err, *output, error, "frame");
    }
    return kExitFailed;
}

} // namespace

const Command& ExportCommand()
{
    // One object for the life of the program, so callers may keep the reference.
    static const Command command{
        "export",
        "export FILE -o OUT [OPTION]...",
        "Writes the words FILE loads into as a VCD, CSV, sound or raw words file.",
        "The format comes from OUT's extension (.vcd, .csv, .wav/.flac/.aiff/.au,\n"
        ".raw or .bin) or from --format vcd|csv|wav|raw. OUT is written whole or not\n"
        "at all. What 'ddspattern import' reads back gives the same words.\n"
        "\n"
        "Options:\n"
        "  --periods N     the table N times over (default 1), 1 to 65536\n"
        "  --clock KHZ     the clock it is streamed at, 1 to 40000 (default 1000):\n"
        "                  a VCD's time scale, a sound file's sample rate (KHZ x 1000 Hz)\n"
        "  --bus           VCD: the 16-bit vector 'port' too, beside the one-bit wires\n"
        "                  D0 to D15 (GTKWave shows it; sigrok-cli cannot read it)\n"
        "  --bits B        sound: the DAC's width on the low bits, 1 to 16 (default 16)\n"
        "  --coding C      sound: offset (default) or twos, as import reads it\n"
        "  --big-endian    raw: the high byte first (default little-endian)\n"
        "\n"
        "A VCD has one wire a bit, declared bit 0 first, each word lasting one period\n"
        "of the clock in the coarsest time unit that holds it whole (1 us at\n"
        "1000 kHz). A CSV has a header 'word,D0,...,D15' and a row a word (0x8000,\n"
        "then its bits). A sound file is mono, 16-bit; FLAC takes --clock 655 or less.\n"
        "\n"
        "Examples:\n"
        "  ddspattern export DDS.txt -o DDS.vcd --clock 1000 && gtkwave DDS.vcd\n"
        "  (GTKWave from Debian's gtkwave package)\n"
        "  ddspattern export DDS.txt -o DDS.wav --clock 48\n",
        {{"--format", true},
         {"--output", true, "-o"},
         {"--periods", true},
         {"--clock", true},
         {"--bus"},
         {"--bits", true},
         {"--coding", true},
         {"--big-endian"}},
        RunExport,
    };
    return command;
}

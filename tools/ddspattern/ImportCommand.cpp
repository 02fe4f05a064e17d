// SPDX-License-Identifier: MIT
#include "tools/ddspattern/Commands.h"
#include "tools/ddspattern/Interchange.h"
#include "text/Printable.h"
#include "pattern/PatternWriter.h"

#include "interchange/InterchangeFile.h"

#include <ostream>

namespace {

// Reads a file in another format and turns its samples into a pattern, written to `out` or to the
// file --output names. RunImport picks the format, then ImportOptionsOf hands over to the function
// for that format, which turns option text into typed values and throws UsageError for what it
// cannot read. After that come the check that output and input differ, the import itself, its
// notes, and the writing. This table pairs an option with the formats it has a meaning for;
// --format and --output have no row because they go with all of them.
const FormatOption kImportOptions[] = {
    {"--clock", kVcd},  {"--map", kVcd | kCsv}, {"--start", kVcd},      {"--end", kVcd},
    {"--xz", kVcd},     {"--column", kCsv},     {"--repeat", kCsv},     {"--channel", kSound},
    {"--bits", kSound}, {"--coding", kSound},   {"--big-endian", kRaw},
};

// Shared by the VCD and CSV options. An empty list means that --map was not given, which
// CsvOptionsOf relies on when it looks for a conflict.
std::vector<BitMapEntry> MapOf(const Arguments& arguments)
{
    const std::string* text = arguments.Value("--map");
    if (text == nullptr)
        return {};
    std::string problem;
    // An empty optional marks text that does not parse, with the reason left in `problem`; the
    // option's name is put in front of it here.
    std::optional<std::vector<BitMapEntry>> map = ParseBitMap(*text, problem);
    if (!map)
        throw UsageError("--map: " + problem);
    return *map;
}

// Keeps "not given" apart from "not readable": the first returns nothing and leaves the choice to
// the importer, the second throws. A given time of 0 is therefore not the same as no time.
std::optional<GivenTime> TimeOption(const Arguments& arguments, std::string_view name)
{
    const std::string* text = arguments.Value(name);
    if (text == nullptr)
        return std::nullopt;
    const std::optional<GivenTime> time = ParseGivenTime(*text);
    if (!time)
        throw UsageError(std::string(name) + ": '" + *text
                         + "' is not a whole number, alone or with a unit (fs, ps, ns, us, ms, s)");
    return time;
}

VcdOptions VcdOptionsOf(const Arguments& arguments)
{
    VcdOptions options;
    // There is no default to fall back on: samples are taken once per clock period, so a guessed
    // clock would quietly give another pattern. This also makes the 0 passed as default below
    // unreachable.
    if (!arguments.Has("--clock"))
        throw UsageError("a value change dump needs --clock KHZ, the clock it will be streamed at");
    options.ClockKhz = WholeOption(arguments, "--clock", 1, kLargestClockKhz, 0);
    options.Map = MapOf(arguments);
    options.Start = TimeOption(arguments, "--start");
    options.End = TimeOption(arguments, "--end");
    // XzAs is assigned only when the option is present, so the importer can treat its absence as a
    // case of its own, which the help text describes as an error.
    if (const std::string* xz = arguments.Value("--xz")) {
        // Compared as text, so "00" or "0x1" is refused though it would read as a number.
        if (*xz != "0" && *xz != "1")
            throw UsageError("--xz is 0 or 1, not '" + *xz + "'");
        options.XzAs = *xz == "1";
    }
    return options;
}

CsvOptions CsvOptionsOf(const Arguments& arguments)
{
    CsvOptions options;
    // Both fields keep their initial state when the option is absent; the test of options.Column
    // below depends on that.
    if (const std::string* column = arguments.Value("--column"))
        options.Column = *column;
    if (const std::string* repeat = arguments.Value("--repeat"))
        options.Repeat = *repeat;
    options.Map = MapOf(arguments);
    // Both options say where a row's word comes from, one column of whole words or a column for
    // each bit, so there is no way to honour the two together.
    if (options.Column && !options.Map.empty())
        throw UsageError("--column and --map exclude each other");
    return options;
}

// Fills the part that belongs to the format and leaves the others as constructed. Running just one
// branch matters: VcdOptionsOf would otherwise demand a --clock from a CSV file.
ImportOptions ImportOptionsOf(const Arguments& arguments, Format format)
{
    ImportOptions options;
    if (format == Format::Vcd)
        options.Vcd = VcdOptionsOf(arguments);
    else if (format == Format::Csv)
        options.Csv = CsvOptionsOf(arguments);
    else if (format == Format::Sound)
        options.Sound = SoundOptionsOf(arguments);
    // Set outside the branches because raw words have no options structure of their own. The other
    // formats have no row for --big-endian in the table above.
    options.BigEndian = arguments.Has("--big-endian");
    return options;
}

int RunImport(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    arguments.ExpectOperands({"FILE"});
    const std::string& file = arguments.Operands()[0];
    const Format format = FormatOf(arguments, file);
    // Runs ahead of ImportOptionsOf, so an option meant for another format is looked at before the
    // values of the options are.
    CheckOptionsFit(arguments, kImportOptions, format);
    // Options are checked before the file is read.
    const ImportOptions options = ImportOptionsOf(arguments, format);

    // Compared before the import starts, since saving the pattern over its own source would
    // destroy it. Without --output there is nothing to compare and the test is skipped.
    if (const std::string* output = arguments.Value("--output");
        output != nullptr && RefuseOutputThatIsInput(file, *output, err))
        return kExitUsage;
    const ImportResult result = ImportFile(file, format, options);
    // Printed before the result is looked at, so notes are not lost when the import fails.
    for (const std::string& note : result.Notes)
        err << "ddspattern: " << note << '\n';
    // No table means failure, with the reason in Failure. Nothing has been written yet, so an
    // earlier pattern under the output's name is left as it was.
    if (!result.Table) {
        err << "ddspattern: " << result.Failure << '\n';
        return kExitFailed;
    }
    const RunTable& table = *result.Table;
    if (const std::string* output = arguments.Value("--output")) {
        // An empty string means that the file was saved. SavePatternFile takes a path rather than
        // a stream, so `out` stays unused on this branch.
        const std::string problem = SavePatternFile(*output, table.Runs());
        if (!problem.empty()) {
            err << "ddspattern: cannot write " << Printable(*output) << ": " << problem << '\n';
            return kExitFailed;
        }
        return kExitDone;
    }
    WritePattern(table.Runs(), out);
    // The status must cover text still in the buffer: flushing first lets a failed last write show
    // in the stream's state, which decides the exit status.
    out.flush();
    return out ? kExitDone : kExitFailed;
}

} // namespace

const Command& ImportCommand()
{
    // Constructed on first use and kept, so each call returns the same object.
    static const Command command{
        "import",
        "import FILE [OPTION]... [-o DDS.txt]",
        "Makes a pattern file from a value change dump, CSV, sound or raw words.",
        "The format comes from FILE's extension (.vcd, .csv, .wav and the other sound\n"
        "files libsndfile reads, .raw or .bin) or from --format vcd|csv|wav|raw. The\n"
        "pattern goes to standard output, or whole into the file -o names; runs of\n"
        "equal words are one line with a repeat count, so 'ddspattern expand' of it\n"
        "gives the words back exactly.\n"
        "\n"
        "Value change dump (VCD, four-state):\n"
        "  --clock KHZ     the clock the pattern will be streamed at, 1 to 40000 (needed):\n"
        "                  sample k is the value at START + k periods of it, changes at\n"
        "                  that very time included; the grid is exact, not rounded\n"
        "  --map LIST      NAME=BIT or NAME[HIGH:LOW]=FIRST-LAST, by commas: which signal\n"
        "                  drives which port bit, the selection's low bit to FIRST\n"
        "                  (clk=0,tb.data[7:0]=8-15); a name may leave out the scopes\n"
        "                  above it. Default: the first 16 one-bit signals, in the\n"
        "                  order they are declared, to bits 0 to 15\n"
        "  --start T       the first sample's time (default 0)\n"
        "  --end T         no sample at or after T. Default: a last time with no\n"
        "                  change after it (where a simulator or logic analyser\n"
        "                  stopped), or else the last value sampled once\n"
        "                  T is a whole number of the file's own time unit, or one with\n"
        "                  a unit: 10us, 250ns (fs ps ns us ms s), which must come to\n"
        "                  a whole number of the file's unit\n"
        "  --xz 0|1        x and z as this level; without it they are an error naming\n"
        "                  the signal, its time and the line that set it\n"
        "  A value held too short for any sample to see it is reported as a warning\n"
        "  with how many were lost.\n"
        "\n"
        "CSV (a header row of names, then a row a word, fields separated by commas):\n"
        "  --column NAME   the word's column, decimal or hexadecimal after 0x\n"
        "  --map LIST      the bit columns, NAME=BIT,... (each 0 or 1)\n"
        "  --repeat NAME   a column of repeat counts for each row\n"
        "  Default: the columns D0 to D15 the header has, else its only column\n"
        "  besides the repeat column.\n"
        "\n"
        "Sound (WAV, FLAC, AIFF, ... through libsndfile):\n"
        "  --channel N     which channel, from 1 (default 1)\n"
        "  --bits B        the DAC's width on the low bits of the port, 1 to 16\n"
        "                  (default 16); each sample is rounded to the nearest code\n"
        "  --coding C      offset (default: the lowest sample is 0) or twos (two's\n"
        "                  complement)\n"
        "  The sample rate the file was made for, and the clock that plays it at\n"
        "  that rate, are said on standard error.\n"
        "\n"
        "Raw words (16-bit, two bytes each, as 'ddspattern expand --raw' writes):\n"
        "  --big-endian    the high byte first (default little-endian)\n"
        "\n"
        "A fault in FILE is reported with its position (FILE:LINE:COLUMN, or the byte\n"
        "or frame) and exit status 1, and nothing is written. A table longer than\n"
        "1073741823 words (the loader's limit) is refused. FILE is read as a\n"
        "stream: the memory used follows the table, not the file.\n"
        "\n"
        "Examples:\n"
        "  ddspattern import dump.vcd --clock 1000 --map clk=0,count[3:0]=1-4 > DDS.txt\n"
        "  ddspattern import samples.csv --column value --repeat n -o DDS.txt\n"
        "  ddspattern import tone.wav --bits 12 > DDS.txt\n",
        {{"--format", true},
         {"--clock", true},
         {"--map", true},
         {"--start", true},
         {"--end", true},
         {"--xz", true},
         {"--column", true},
         {"--repeat", true},
         {"--channel", true},
         {"--bits", true},
         {"--coding", true},
         {"--big-endian"},
         {"--output", true, "-o"}},
        RunImport,
    };
    return command;
}

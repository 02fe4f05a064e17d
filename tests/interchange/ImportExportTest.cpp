// SPDX-License-Identifier: MIT
// ddspattern export and import, run in-process: every format round-trips a
// table to the same words, and each kind of fault in an input is reported
// with the file and its position, exit status 1 and nothing written.
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Every byte of a literal, NUL bytes included.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    // N counts the NUL that ends the literal, so N - 1 drops that one and keeps those inside.
    // Building the string from the pointer alone would stop at the first NUL: Bytes("a\0b") has N
    // = 4 and gives 3 bytes, not 1.
    return std::string(text, N - 1);
}

// A mono WAV of 32-bit float samples at 48 kHz, made byte by byte.
std::string FloatWav(const std::vector<float>& samples)
{
    // RIFF numbers are little-endian. Shifting the value gives the low byte first whatever the
    // host's own order: 48000 is 0xBB80 and becomes 80 BB 00 00.
    const auto u32 = [](uint32_t v) {
        return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF),
                           char(v >> 24)};
    };
    const auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    std::string data;
    for (const float sample : samples) {
        uint32_t bits = 0;
        // Copies the bit pattern of the float. A cast would convert the value instead, turning 0.5
        // into 0; the copy gives 0x3F000000, written as 00 00 00 3F.
        std::memcpy(&bits, &sample, sizeof bits);
        data += u32(bits);
    }
    // In order: format tag 3 (IEEE float), one channel, the rate, bytes per second, bytes per
    // frame, bits per sample, 16 bytes together. With the 20 bytes before them the rate lies at
    // offset 24 of the file and the bytes per second at 28; NamesNoClockThatCannotBeSet overwrites
    // them there, so a change of this layout must be followed in that test.
    const std::string format = u16(3) + u16(1) + u32(48000) + u32(48000 * 4) + u16(4) + u16(32);
    // The RIFF size counts what comes after it: "WAVE" (4), the format chunk with its 8-byte head,
    // and the data chunk with its own. Two samples give 4 + 8 + 16 + 8 + 8 = 44 in a file of 52
    // bytes. The data is a multiple of 4 bytes, so the padding byte of odd RIFF chunks never
    // arises.
    return "RIFF" + u32(uint32_t(4 + 8 + format.size() + 8 + data.size())) + "WAVE" + "fmt "
           + u32(uint32_t(format.size())) + format + "data" + u32(uint32_t(data.size())) + data;
}

// One way out and back. The option lists are appended to fixed arguments, and Import repeats what
// the reader has to be told again: the word width and coding of a sound, the byte order of raw
// words, the clock of a dump. A sound's --clock is given to export alone.
struct RoundTrip {
    const char* Name;
    std::vector<std::string> Make;   // after "make"
    std::string Extension;           // of the exported file
    std::vector<std::string> Export; // options of export
    std::vector<std::string> Import; // options of import
};

// GoogleTest finds this overload through the parameter's namespace and prints the case's name;
// without it a failure would show the struct as raw bytes. It has to stay in the same namespace as
// RoundTrip.
void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.Name;
}

// Reads a pattern file through the library's own loader, so that a test can compare tables as well
// as the text the tool printed.
PatternTable Load(const std::string& path)
{
    PatternTable table;
    LoadPattern(path, table);
    return table;
}

class RoundTrips : public testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTrips, GiveTheWordsBack)
{
    const RoundTrip& c = GetParam();
    TemporaryFolder folder;
    std::vector<std::string> make{"make"};
    make.insert(make.end(), c.Make.begin(), c.Make.end());
    const RunResult made = RunTool(make);
    ASSERT_EQ(made.Status, 0) << made.Err;
    // make prints the pattern to standard output, while export is given a path, so the text goes
    // through a file here. Neither command below gets --format: the extension alone selects it.
    const std::string pattern = folder.Write("DDS.txt", made.Out);
    const std::string exported = folder.Path("out" + c.Extension);

    std::vector<std::string> exportArgs{"export", pattern, "-o", exported};
    exportArgs.insert(exportArgs.end(), c.Export.begin(), c.Export.end());
    const RunResult written = RunTool(exportArgs);
    ASSERT_EQ(written.Status, 0) << written.Err;
    // With -o the words go to the file, so standard output has to stay empty.
    EXPECT_EQ(written.Out, "");

    std::vector<std::string> importArgs{"import", exported};
    importArgs.insert(importArgs.end(), c.Import.begin(), c.Import.end());
    const RunResult imported = RunTool(importArgs);
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    const PatternTable original = Load(pattern);
    // Equal texts load to equal tables, so the comparison of texts below is the stricter one. This
    // one tells a change in the words from a mere change in how their runs are written.
    EXPECT_EQ(Load(folder.Write("back.txt", imported.Out)), original);
    // One line a run, as make writes it.
    EXPECT_EQ(imported.Out, made.Out);
}

// The last argument turns a case's Name into the end of its test's name. GoogleTest takes letters,
// digits and underscores there and refuses duplicates, so a new case needs a Name of its own
// without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTrips,
    testing::Values(
        RoundTrip{"Csv", {"sine", "--words", "500"}, ".csv", {}, {}},
        RoundTrip{"CsvRuns", {"square", "--words", "1000", "--duty", "30"}, ".csv", {}, {}},
        RoundTrip{"Wav", {"sine", "--words", "777"}, ".wav", {"--clock", "48"}, {}},
        RoundTrip{"Wav12BitTwos",
                  {"sawtooth", "--bits", "12", "--words", "4096"},
                  ".wav",
                  {"--bits", "12", "--coding", "twos"},
                  {"--bits", "12", "--coding", "twos"}},
        RoundTrip{"Flac10Bit",
                  {"triangle", "--bits", "10"},
                  ".flac",
                  {"--bits", "10", "--clock", "96"},
                  {"--bits", "10"}},
        RoundTrip{"Raw", {"gray"}, ".raw", {}, {}},
        RoundTrip{
            "RawBigEndian", {"sine", "--words", "333"}, ".bin", {"--big-endian"}, {"--big-endian"}},
        RoundTrip{
            "Vcd", {"counter", "--bits", "10"}, ".vcd", {"--clock", "1000"}, {"--clock", "1000"}},
        // 3 kHz: the period is no whole number of any unit; written in fs, rounded down.
        RoundTrip{"VcdFemtoseconds",
                  {"sine", "--words", "600"},
                  ".vcd",
                  {"--clock", "3"},
                  {"--clock", "3"}},
        RoundTrip{"VcdWithBus",
                  {"square", "--words", "64"},
                  ".vcd",
                  {"--clock", "40000", "--bus"},
                  {"--clock", "40000"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Export, RepeatsTheTableForPeriods)
{
    TemporaryFolder folder;
    const std::string pattern = folder.Write("DDS.txt", "0001\n0002x2\n");
    const std::string raw = folder.Path("out.raw");
    // No --clock is needed here: raw words carry no time.
    ASSERT_EQ(RunTool({"export", pattern, "-o", raw, "--periods", "3"}).Status, 0);
    // The length is given because the expected bytes hold NULs. Three words of two bytes, low byte
    // first, three times over, make 18; the table repeats as a whole (1 2 2, 1 2 2, 1 2 2), not
    // word by word.
    EXPECT_EQ(ReadFile(raw), std::string("\1\0\2\0\2\0\1\0\2\0\2\0\1\0\2\0\2\0", 18));
}

// The longest table, five times over, is one value held for 5 * (2^30 - 1)
// words: more than a run's 32-bit count holds, and the dump still ends there.
TEST(Export, ManyPeriodsOfTheLongestRunEndWhereTheyShould)
{
    TemporaryFolder folder;
    // A count after $ is hexadecimal: $3FFFFFFF is 1073741823, the loader's limit.
    const std::string pattern = folder.Write("DDS.txt", "FFFFx$3FFFFFFF\n");
    const std::string vcd = folder.Path("out.vcd");
    ASSERT_EQ(RunTool({"export", pattern, "-o", vcd, "--periods", "5", "--clock", "1000"}).Status,
              0);
    const std::string text = ReadFile(vcd);
    // The end time equals the number of words, one time unit a word: 5 * 1073741823 = 5368709115.
    // A count cut to 32 bits would give 1073741819 instead. The line break before # ties the match
    // to the start of a line.
    EXPECT_NE(text.find("\n#5368709115"), std::string::npos) << text;
}

TEST(Import, SaysTheSampleRateAndTheClockThatPlaysIt)
{
    TemporaryFolder folder;
    const std::string pattern = folder.Write("DDS.txt", "8000x10\n");
    const std::string wav = folder.Path("tone.wav");
    ASSERT_EQ(RunTool({"export", pattern, "-o", wav, "--clock", "48"}).Status, 0);
    const RunResult imported = RunTool({"import", wav});
    EXPECT_EQ(imported.Status, 0);
    // The note goes to standard error with status 0, so standard output holds the pattern and
    // nothing else and can be redirected into a file.
    EXPECT_EQ(imported.Err, "ddspattern: " + wav
                                + ": made for 48000 Hz; a clock of 48 kHz plays "
                                  "it at that rate\n");
    EXPECT_EQ(imported.Out, "8000x10\n");
}

// A rate no clock can be set to (below 1 kHz, above 40000 kHz) is said as
// such, not with a clock that cannot be set.
TEST(Import, NamesNoClockThatCannotBeSet)
{
    TemporaryFolder folder;
    // The three rates take three paths: 1 Hz is below the lowest clock, 50000000 Hz is above the
    // highest, and 44100 Hz lies within the range but between two whole kHz, so its clock is named
    // along with the reason it cannot be set exactly.
    for (const auto& [rate, said] : std::vector<std::pair<uint32_t, std::string>>{
             {1, "made for 1 Hz; no clock plays it at that rate (the clock is 1 to 40000 kHz)"},
             {50000000,
              "made for 50000000 Hz; no clock plays it at that rate (the clock is 1 to 40000 kHz)"},
             {44100, "made for 44100 Hz; a clock of 44.1 kHz plays it at that rate (the clock is "
                     "set in whole kHz)"}}) {
        // FloatWav writes a fixed 48000 Hz, so the rate is patched afterwards.
        std::string wav = FloatWav({0.0f, 0.5f});
        for (int i = 0; i < 4; ++i) {
            // Bytes 24 to 27 are the rate, low byte first: 44100 is 0xAC44 and becomes 44 AC 00
            // 00. Bytes 28 to 31 are the bytes per second, kept at four times the rate so that the
            // header agrees with its 4-byte frames. 50000000 * 4 still fits 32 bits.
            wav[24 + i] = char(rate >> (8 * i) & 0xFF);
            wav[28 + i] = char((rate * 4) >> (8 * i) & 0xFF);
        }
        const std::string file = folder.Write("a.wav", wav);
        const RunResult imported = RunTool({"import", file});
        // An unplayable rate is a remark, not a fault: the words are imported all the same.
        EXPECT_EQ(imported.Status, 0) << imported.Err;
        EXPECT_EQ(imported.Err, "ddspattern: " + file + ": " + said + "\n");
    }
}

TEST(Import, CsvRepeatColumnAndHexWords)
{
    TemporaryFolder folder;
    // One file mixes line ends of CR LF, a hexadecimal field, a decimal one with blanks around it
    // and a quoted one.
    const std::string csv =
        folder.Write("in.csv", "time,value,n\r\n0,0x00FF,3\r\n1, 17 ,1\r\n2,\"0x11\",2\r\n");
    const RunResult imported = RunTool({"import", csv, "--column", "value", "--repeat", "n"});
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    // Decimal 17 and 0x11 are the same word, so the last two rows join into one run of 1 + 2 = 3.
    EXPECT_EQ(imported.Out, "00FFx3\n0011x3\n");
    const std::string bits = folder.Write("bits.csv", "a,b\n1,0\n1,1\n");
    // With columns mapped to port bits a row makes one word: a=1, b=0 sets bit 15 alone, 8000;
    // a=1, b=1 adds bit 0, 8001.
    EXPECT_EQ(RunTool({"import", bits, "--map", "a=15,b=0"}).Out, "8000\n8001\n");
}

// One broken input and the exact complaint about it. Message starts with the file's name because
// the test passes it to the folder's Path, which puts the folder before it; File and the start of
// Message therefore have to agree.
struct Fault {
    const char* Name;
    std::string File;  // the input's name
    std::string Bytes; // its bytes
    std::vector<std::string> Options;
    std::string Message; // after "ddspattern: FOLDER/"
};

// Prints a failing case by name, as for RoundTrip; the bytes of some inputs run to over a million
// characters.
void PrintTo(const Fault& c, std::ostream* os)
{
    *os << c.Name;
}

class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, AreReportedWithThePositionAndNothingIsWritten)
{
    const Fault& c = GetParam();
    TemporaryFolder folder;
    const std::string input = folder.Write(c.File, c.Bytes);
    const std::string output = folder.Path("DDS.txt");
    std::vector<std::string> args{"import", input};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    // The first run has no -o, so the pattern would go to standard output; that has to stay empty,
    // which shows that no words are printed before the fault is found.
    const RunResult toStdout = RunTool(args);
    EXPECT_EQ(toStdout.Status, 1);
    EXPECT_EQ(toStdout.Out, "");
    EXPECT_EQ(toStdout.Err, "ddspattern: " + folder.Path(c.Message) + "\n");
    // The same arguments, now with a file as the output. The error has to be the same, and the
    // count of folder entries below must be 1: the input itself.
    args.insert(args.end(), {"-o", output});
    const RunResult toFile = RunTool(args);
    EXPECT_EQ(toFile.Status, 1);
    EXPECT_EQ(toFile.Err, toStdout.Err);
    // Neither the file nor a temporary is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("")),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Faults,
    testing::Values(
        Fault{"CsvFieldCount",
              "a.csv",
              "word,n\n1,2\n3\n",
              {"--repeat", "n"},
              "a.csv:3: 1 fields where the header has 2"},
        Fault{"CsvEmptyField",
              "a.csv",
              "x,word\n1,2\n3,\n",
              {"--column", "word"},
              "a.csv:3:3: empty field in column 'word'"},
        Fault{"CsvNotANumber",
              "a.csv",
              "word\n12\n 0x1G\n",
              {},
              "a.csv:3:2: '0x1G' in column 'word' is not a number from 0 to 65535"},
        Fault{"CsvBitNotZeroOrOne",
              "a.csv",
              "D0,D1\n0,2\n",
              {},
              "a.csv:2:3: '2' in column 'D1' is not a number from 0 to 1"},
        Fault{"CsvTooLong",
              "a.csv",
              "w,n\n1,1073741823\n2,1\n",
              {"--repeat", "n"},
              "a.csv:3: the table would exceed the loader's limit of 1073741823 words"},
        Fault{"VcdX",
              "a.vcd",
              "$timescale 1ns $end\n$var wire 1 ! clk $end\n$enddefinitions $end\n#0\nx!\n#5\n",
              {"--clock", "1000"},
              "a.vcd:5:1: clk is x at #0 (time unit 1 ns); --xz 0 or --xz 1 reads x and z as a "
              "level"},
        Fault{"VcdEndsEarly",
              "a.vcd",
              "$timescale 1ns $end\n$var wire 1 ! clk",
              {"--clock", "1000"},
              "a.vcd:2:17: the file ends where $end should be"},
        Fault{"RawOddBytes",
              "a.raw",
              std::string("\1\0\2", 3),
              {},
              "a.raw: byte 3: the file ends in half a word: 3 bytes is an odd number"},
        // A NUL byte in a field or a code is shown, not the end of the message.
        Fault{"CsvNulInAField",
              "a.csv",
              Bytes("word\n1\n\0x\n"),
              {},
              "a.csv:3:1: '\\x00x' in column 'word' is not a number from 0 to 65535"},
        Fault{"VcdNulInACode",
              "a.vcd",
              Bytes("$timescale 1ns $end\n$var wire 1 ! clk $end\n$enddefinitions $end\n"
                    "#0\n1!\n1\0?\n#5\n"),
              {"--clock", "1000"},
              "a.vcd:6:1: '\\x00?' is the code of no declared variable"},
        // A line is held whole, so its length is bounded.
        Fault{"CsvLineTooLong",
              "a.csv",
              "word\n" + std::string((1 << 20) + 1, '1') + "\n",
              {},
              "a.csv:2: a line of more than 1048576 bytes (no table row is that long)"},
        Fault{"NotASound",
              "a.wav",
              "RIFF but not really",
              {},
              "a.wav: not a sound file libsndfile reads: Format not recognised."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Import, AMissingFileIsStatusOne)
{
    TemporaryFolder folder;
    const RunResult result = RunTool({"import", folder.Path("none.raw")});
    EXPECT_EQ(result.Status, 1);
    // The reason after the last colon is the system's own text for the error.
    EXPECT_EQ(result.Err, "ddspattern: cannot open " + folder.Path("none.raw")
                              + ": No such file or directory\n");
}

TEST(Import, AnOutputThatCannotBeWrittenIsStatusOneAndLeavesNothing)
{
    TemporaryFolder folder;
    const std::string raw = folder.Write("in.raw", std::string("\1\0", 2));
    // The input is sound, but the folder "none" does not exist, so the failure can come from the
    // output alone.
    const RunResult result = RunTool({"import", raw, "-o", folder.Path("none/DDS.txt")});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "ddspattern: cannot write " + folder.Path("none/DDS.txt")
                              + ": No such file or directory\n");
    // Into a folder that is there: the file whole, with a new file's permissions.
    ASSERT_EQ(RunTool({"import", raw, "-o", folder.Path("DDS.txt")}).Status, 0);
    EXPECT_EQ(ReadFile(folder.Path("DDS.txt")), "0001\n");
    const auto permissions = std::filesystem::status(folder.Path("DDS.txt")).permissions();
    // A temporary made by mkstemp is readable by its owner only, and keeps that when renamed into
    // place; the read bit for others shows that the result is not left so. The check presumes a
    // umask that grants this bit, such as 022; under 077 it fails.
    EXPECT_NE(permissions & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

TEST(Import, UsageErrors)
{
    TemporaryFolder folder;
    // The inputs exist but are empty, so what is reported has to be the command line and not a
    // missing file.
    const std::string vcd = folder.Write("a.vcd", "");
    const std::string txt = folder.Write("a.txt", "");
    // Status 2 marks a wrong command line, where 1 marks a fault in the input or output. The
    // ranges of 2147483648 bits are one more than a 32-bit int can count, tried in both
    // directions, so the width must be worked out in a wider type before it is compared with the
    // number of port bits.
    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"import", vcd}, "a value change dump needs --clock KHZ"},
             {{"import", vcd, "--clock", "40001"}, "--clock: '40001' is not a whole number"},
             {{"import", vcd, "--clock", "1", "--column", "w"}, "--column does not apply to vcd"},
             {{"import", vcd, "--clock", "1", "--start", "5min"}, "--start: '5min' is not"},
             {{"import", vcd, "--clock", "1", "--map", "a=16"}, "--map: 'a=16' is not NAME=BIT"},
             {{"import", vcd, "--clock", "1", "--map", "a=1,b=1"}, "port bit 1 is mapped twice"},
             {{"import", vcd, "--clock", "1", "--map", "a[2147483647:0]=0-15"},
              "'a[2147483647:0]=0-15' selects 2147483648 bits for 16 port bits"},
             {{"import", folder.Write("a.csv", ""), "--map", "a[0:2147483647]=0"},
              "'a[0:2147483647]=0' selects 2147483648 bits for 1 port bits"},
             {{"import", txt}, "which format is"},
             {{"import", txt, "--format", "mp3"}, "unknown format 'mp3'"}}) {
        const RunResult result = RunTool(args);
        EXPECT_EQ(result.Status, 2) << message;
        // The messages listed are fragments, so they are searched for rather than compared whole.
        EXPECT_NE(result.Err.find(message), std::string::npos) << result.Err;
    }
}

} // namespace

namespace {

// Every command that writes a file refuses one that is its own input, under
// any of its names, and leaves it as it was.
TEST(Output, ThatIsTheInputIsRefusedUnderAnyName)
{
    TemporaryFolder folder;
    const std::string pattern = "0001\n0002x3\n";
    const std::string raw = std::string("\1\0\2\0", 4);
    const std::string txt = folder.Write("in.txt", pattern);
    const std::string bin = folder.Write("in.raw", raw);
    // A hard link is a second name of the same file with nothing in its path to show it, so
    // comparing paths, even resolved ones, would miss it; the files' identities have to be
    // compared. The symbolic link's target is relative and is resolved from the link's own folder.
    std::filesystem::create_hard_link(txt, folder.Path("hard.txt"));
    std::filesystem::create_symlink("in.raw", folder.Path("soft.raw"));
    struct Case {
        std::vector<std::string> Args;
        std::string Output;
    };
    // The same file by a path that differs as text.
    const std::string dotted = folder.Path("") + "./in.txt";
    // In these cases the input is the second argument, which the loop relies on when it builds the
    // expected message. Output repeats the path as it was typed, since the message quotes that and
    // not the resolved file.
    for (const Case& c : std::vector<Case>{
             {{"export", txt, "-o", txt, "--format", "raw"}, txt},
             {{"export", txt, "-o", dotted, "--format", "raw"}, dotted},
             {{"export", txt, "-o", folder.Path("hard.txt"), "--format", "csv"},
              folder.Path("hard.txt")},
             {{"import", bin, "-o", bin}, bin},
             {{"import", bin, "-o", folder.Path("soft.raw"), "--format", "raw"},
              folder.Path("soft.raw")},
             {{"preview", txt, "-o", txt}, txt},
         }) {
        const RunResult result = RunTool(c.Args);
        EXPECT_EQ(result.Status, 2) << c.Args[0] << " " << c.Output;
        const std::string input = c.Args[1];
        EXPECT_EQ(result.Err, "ddspattern: -o " + c.Output + " is the input " + input
                                  + "; it is not overwritten.\n");
        // Both files are read again after each command: one that opened its output for writing
        // before the check would have emptied its input by then.
        EXPECT_EQ(ReadFile(txt), pattern);
        EXPECT_EQ(ReadFile(bin), raw);
    }
}

// A symbolic link named as the output is followed: the file it points to
// gets the words, and the link stays.
TEST(Output, ThroughASymbolicLinkReachesItsTarget)
{
    TemporaryFolder folder;
    const std::string txt = folder.Write("in.txt", "0001\n0002x3\n");
    // The target does not exist yet, so the link dangles and the export has to create words.raw
    // through it.
    std::filesystem::create_symlink("words.raw", folder.Path("link.raw"));
    const RunResult result = RunTool({"export", txt, "-o", folder.Path("link.raw")});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Renaming a finished temporary onto the link's own name would replace the link by a plain
    // file; the output path has to be resolved first.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.raw")));
    // One word and a run of three: four words, 8 bytes.
    EXPECT_EQ(ReadFile(folder.Path("words.raw")), std::string("\1\0\2\0\2\0\2\0", 8));
}

} // namespace

namespace {

// What no DAC code stands for is an error naming the frame, in every
// coding, not a code made of undefined arithmetic.
TEST(Import, SampleThatIsNoNumberNamesItsFrame)
{
    TemporaryFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Frames count from 1, so the NaN at index 1 is frame 2. The infinity is negative, which a
    // clamp to the lowest code would otherwise hide.
    for (const auto& [samples, message] : std::vector<std::pair<std::vector<float>, std::string>>{
             {{0.5f, nan, 0.0f}, "frame 2: the sample is not a number (NaN)"},
             {{0.5f, 0.25f, -infinity}, "frame 3: the sample is infinite"}}) {
        const std::string wav = folder.Write("a.wav", FloatWav(samples));
        for (const char* coding : {"offset", "twos"}) {
            const RunResult result = RunTool({"import", wav, "--coding", coding});
            EXPECT_EQ(result.Status, 1);
            // The error stands alone: the remark on the sample rate, printed for a good file, must
            // not come with it.
            EXPECT_EQ(result.Err, "ddspattern: " + wav + ": " + message + "\n");
        }
    }
    const RunResult fine = RunTool({"import", folder.Write("b.wav", FloatWav({0.0f, 0.5f}))});
    EXPECT_EQ(fine.Status, 0) << fine.Err;
    // Zero is mid-scale, 8000, and 0.5 is half of the upper range above it: 8000 + 4000 = C000.
    // This shows that the errors above come from the samples and not from the hand-made header.
    EXPECT_EQ(fine.Out, "8000\nC000\n");
}

// An input that is not there, or is a folder, says so in the words of the
// system, whatever its format.
TEST(Import, InputThatIsNoFileSaysWhy)
{
    TemporaryFolder folder;
    // A folder with a format's extension: on POSIX systems opening a folder for reading succeeds
    // and it is the read that fails, so this error does not come from the open by itself.
    std::filesystem::create_directory(folder.Path("dump.vcd"));
    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"import", folder.Path("none.wav")},
              "cannot open " + folder.Path("none.wav") + ": No such file or directory"},
             {{"import", folder.Path("dump.vcd"), "--clock", "1"},
              "cannot open " + folder.Path("dump.vcd") + ": Is a directory"},
             {{"import", folder.Path(""), "--format", "raw"},
              "cannot open " + folder.Path("") + ": Is a directory"}}) {
        const RunResult result = RunTool(args);
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Err, "ddspattern: " + message + "\n");
    }
}

// "-" is standard input, for every format.
TEST(Import, DashReadsStandardInput)
{
    TemporaryFolder folder;
    const std::string raw = folder.Write("in.raw", std::string("\1\0\2\0\2\0", 6));
    // The tool runs inside this process and shares its descriptors, so standard input is swapped
    // for the file and the old one kept to be put back.
    const int saved = dup(STDIN_FILENO);
    const int fd = open(raw.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Descriptor 0 now refers to the open file itself, so fd can be closed without ending the
    // input.
    dup2(fd, STDIN_FILENO);
    close(fd);
    // "-" has no extension to take a format from, so --format is given.
    const RunResult result = RunTool({"import", "-", "--format", "raw"});
    // Put back before the results are checked, so that later tests in this process get their own
    // standard input whatever the outcome here.
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "0001\n0002x2\n");
}

} // namespace

namespace {

// Times stay exact however long the table: at a clock whose period is no
// whole unit (3 kHz is 333 333 333 333.3 fs), a table whose last time would
// pass 2^63 fs, or 2^64, is written in a coarser unit, and imports back to
// the same words.
TEST(Export, LongTablesImportBackAtEveryClock)
{
    TemporaryFolder folder;
    // At 3 kHz 40000000 words last about 1.33e19 fs, past 2^63 but not 2^64, and 60000000 last
    // about 2.0e19, past both. The third table is the longest the loader takes, 1073741822 + 1
    // words. The closing 0001 puts a change at the far end, where an error in time would show.
    for (const std::string& text :
         {std::string("0000x40000000\n0001\n"), std::string("0000x60000000\n0001\n"),
          std::string("1234x1073741822\n0001\n")}) {
        const std::string pattern = folder.Write("in.txt", text);
        // 3, 7 and 999 kHz have periods that are no whole number of femtoseconds; 1 and 40000 kHz
        // have whole ones, 1 ms and 25 ns.
        for (const char* clock : {"3", "7", "1", "999", "40000"}) {
            SCOPED_TRACE(text + " at " + clock + " kHz");
            const std::string vcd = folder.Path("out.vcd");
            const RunResult exported = RunTool({"export", pattern, "-o", vcd, "--clock", clock});
            ASSERT_EQ(exported.Status, 0) << exported.Err;
            const RunResult imported = RunTool({"import", vcd, "--clock", clock});
            ASSERT_EQ(imported.Status, 0) << imported.Err;
            // Times have to be worked out from the word's index and rounded once. Adding up a
            // rounded period would drift: at 3 kHz, losing a third of a picosecond a word comes to
            // about 357913941 ps over the longest table, more than the 333333333 ps of one word,
            // and the count would come back wrong.
            EXPECT_EQ(imported.Out, text);
        }
    }
}

// The most words an export writes (the longest table, 65536 times over)
// still end at a time a file can hold.
TEST(Export, LastTimeOfTheLongestExportFits)
{
    TemporaryFolder folder;
    // $3FFFFFFE and one more word are 1073741823, and 65536 periods of that are 70368744112128
    // words. At 3 kHz they last about 2.3e10 seconds, too many nanoseconds for 63 bits (2.3e19)
    // but not too many microseconds. The second word makes every period change, so the dump is no
    // single held value.
    const std::string pattern = folder.Write("in.txt", "0000x$3FFFFFFE\n0001\n");
    const std::string vcd = folder.Path("out.vcd");
    for (const char* clock : {"3", "40000"}) {
        const RunResult result =
            RunTool({"export", pattern, "-o", vcd, "--clock", clock, "--periods", "65536"});
        ASSERT_EQ(result.Status, 0) << result.Err;
        const std::string text = ReadFile(vcd);
        // The last # starts the final time; stoull reads the digits after it and stops at the
        // line's end. A number past 64 bits makes it throw, which fails the test too.
        const std::string last = text.substr(text.rfind('#') + 1);
        // The bound is the signed one, so a time between 2^63 and 2^64 fails although stoull can
        // read it.
        EXPECT_LE(std::stoull(last), uint64_t(INT64_MAX)) << clock;
    }
}

} // namespace

namespace {

// FLAC holds sample rates up to 655350 Hz: a clock above 655 kHz (the
// default's 1000 among them) is refused naming --clock and what it may be,
// before anything is written; 655 kHz is written and reads back.
TEST(Export, FlacRefusesAClockItCannotHold)
{
    TemporaryFolder folder;
    const std::string pattern = folder.Write("in.txt", "0001\n8000x3\n");
    const std::string flac = folder.Path("out.flac");
    const std::string said = "a FLAC file takes sample rates up to 655350 Hz, and --clock is its "
                             "rate (KHZ x 1000 Hz): give --clock 655 or less, or write .wav, "
                             ".aiff or .au, which take any clock";
    // Without --clock the message also names the default, since the user never typed the value
    // being refused. 656 kHz is the first whole clock past the limit: 656000 Hz against 655350.
    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"export", pattern, "-o", flac}, said + " (the default is 1000)"},
             {{"export", pattern, "-o", flac, "--clock", "656"}, said}}) {
        const RunResult refused = RunTool(args);
        EXPECT_EQ(refused.Status, 2);
        // Compares the first line alone, so that text after it does not matter.
        EXPECT_EQ(refused.Err.substr(0, refused.Err.find('\n')), "ddspattern: " + message);
        EXPECT_FALSE(std::filesystem::exists(flac));
    }
    // The highest clock that fits, 655000 Hz, into the same path that the refusals had to leave
    // absent.
    ASSERT_EQ(RunTool({"export", pattern, "-o", flac, "--clock", "655"}).Status, 0);
    const RunResult imported = RunTool({"import", flac});
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out, "0001\n8000x3\n");
}

} // namespace

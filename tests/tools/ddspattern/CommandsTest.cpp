// SPDX-License-Identifier: MIT
// ddspattern's subcommands, run in-process: make, check and expand round
// trips for every kind, check's reports of bad files, usage errors, help.
#include "tests/support/BadPatternFiles.h"
#include "tests/pattern/PatternTestSupport.h"
#include "tests/tools/ddspattern/RunTool.h"
#include "tests/gtest_header/KeptCases.h"

#include "pattern/LoadPattern.h"
#include "generate/Waveforms.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// ---- make, check and expand agree, for every kind ----

struct MakeCase {
    std::string Name;
    std::vector<std::string> Options; // after "make KIND"
    waveforms::Kind Kind;
    waveforms::Parameters Parameters; // the same choice, for the library
};

void PrintTo(const MakeCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The words to expect come straight from MakeWaveform, so make, check and expand are each held to
// the library and not merely to one another. GoogleTest builds a new fixture for each test, so
// each has its own folder and file.
class RoundTripTest : public testing::TestWithParam<MakeCase> {
protected:
    // Makes the file; returns its path and the words the library gives.
    std::string Make(PatternTable& expected)
    {
        const MakeCase& c = GetParam();
        // NameOf supplies the kind's spelling, so the command line must accept the library's own
        // names.
        std::vector<std::string> args{"make", std::string(NameOf(c.Kind))};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const RunResult made = RunTool(args);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void. After a failure the output is still written and the caller's checks go on.
        EXPECT_EQ(made.Status, 0) << made.Err;
        EXPECT_EQ(made.Err, "");
        expected = waveforms::MakeWaveform(c.Kind, c.Parameters);
        return Folder.Write("DDS.txt", made.Out);
    }

    // A member and not a local of Make(), since the test bodies read the file after Make() has
    // returned.
    TemporaryFolder Folder;
};

TEST_P(RoundTripTest, LoadsBackIntoTheSameWords)
{
    PatternTable expected;
    const std::string file = Make(expected);
    PatternTable loaded;
    LoadPattern(file, loaded);
    EXPECT_EQ(loaded, expected);
}

// check counts lines and CountRuns counts runs of equal words, so the two agree only if make
// writes exactly one line for each run. The Constant case, seven equal words, must give "1 line, 7
// words".
TEST_P(RoundTripTest, CheckCountsOneLinePerRun)
{
    PatternTable expected;
    const std::string file = Make(expected);
    const RunResult checked = RunTool({"check", file});
    EXPECT_EQ(checked.Status, 0);
    EXPECT_EQ(checked.Err, "");
    const size_t runs = CountRuns(expected);
    EXPECT_EQ(checked.Out, file + ": " + std::to_string(runs) + (runs == 1 ? " line, " : " lines, ")
                               + std::to_string(expected.size()) + " words\n");
}

// Both forms are built here from the library's words, independently of the tool: text with one
// word a line, and raw with two bytes a word.
TEST_P(RoundTripTest, ExpandWritesEveryWord)
{
    PatternTable expected;
    const std::string file = Make(expected);
    std::string hex;
    std::string raw;
    for (const uint16_t word : expected) {
        // Four digits, the newline and the closing null take 6 of the 8 bytes.
        char line[8];
        std::snprintf(line, sizeof line, "%04X\n", unsigned{word});
        hex += line;
        // Low byte first, whatever the machine's own byte order: 0x1234 is written as 34 12.
        raw += static_cast<char>(word & 0xFF);
        raw += static_cast<char>(word >> 8);
    }
    EXPECT_EQ(RunTool({"expand", file}).Out, hex);
    const RunResult rawRun = RunTool({"expand", "--raw", file});
    EXPECT_EQ(rawRun.Status, 0);
    EXPECT_EQ(rawRun.Out, raw);
}

// The order of the arguments is not that of the Parameters fields: here offset comes before
// amplitude, there after it. Both are optional doubles, so a swap would compile unnoticed. An
// empty optional matches an option left off the command line, and 16 bits must be what make takes
// when no --bits is given.
waveforms::Parameters Params(std::optional<uint32_t> words, unsigned bits = 16,
                             std::optional<double> offset = {},
                             std::optional<double> amplitude = {}, std::optional<double> duty = {})
{
    return {words, amplitude, offset, bits, duty};
}

using waveforms::Kind;

// Options and Params of a case must state the same choice, or the tests compare two different
// waveforms. The options also vary in spelling: "--bits=10" beside "--bits 8", hexadecimal beside
// decimal. Eight bits have 256 Gray codes, so 700 words run through two cycles and 188 words into
// a third. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, RoundTripTest,
    testing::Values(
        MakeCase{"SineDefault", {}, Kind::Sine, Params({})},
        MakeCase{"SineSmall8Bit",
                 {"--bits", "8", "--words", "300", "--amplitude", "20.5"},
                 Kind::Sine,
                 Params(300, 8, {}, 20.5)},
        MakeCase{"Triangle",
                 {"--words", "100", "--offset", "0x1000", "--amplitude", "0x800"},
                 Kind::Triangle,
                 Params(100, 16, 0x1000, 0x800)},
        MakeCase{
            "Sawtooth10Bit", {"--bits=10", "--words", "5000"}, Kind::Sawtooth, Params(5000, 10)},
        MakeCase{"SquareDuty",
                 {"--duty", "30", "--words", "50"},
                 Kind::Square,
                 Params(50, 16, {}, {}, 30)},
        MakeCase{"Constant",
                 {"--offset", "0x1234", "--words", "7"},
                 Kind::Constant,
                 Params(7, 16, 0x1234)},
        MakeCase{"Counter9Bit", {"--bits", "9"}, Kind::Counter, Params({}, 9)},
        MakeCase{
            "GrayLongerThanACycle", {"--bits", "8", "--words", "700"}, Kind::Gray, Params(700, 8)},
        MakeCase{"Walking", {}, Kind::WalkingOne, Params({})}),
    [](const testing::TestParamInfo<MakeCase>& info) { return info.param.Name; });

// Ties make's defaults for sine to the sample file: a change to either one alone fails here.
TEST(MakeTest, DefaultSineIsTheSamplePattern)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", RunTool({"make", "sine"}).Out);
    PatternTable made;
    PatternTable sample;
    LoadPattern(file, made);
    LoadPattern(SAMPLE_PATTERN, sample);
    EXPECT_EQ(made, sample);
}

TEST(MakeTest, RunsAreWrittenWithACount)
{
    // A duty of 30 percent of 10 words is 3 high words, then 7 low ones.
    EXPECT_EQ(RunTool({"make", "square", "--words", "10", "--duty", "30"}).Out, "FFFFx3\n0000x7\n");
    // 0x10 words are written back as the decimal count 16, and the word keeps four hex digits even
    // at 8 bits.
    EXPECT_EQ(
        RunTool({"make", "constant", "--words", "0x10", "--offset", "255", "--bits", "8"}).Out,
        "00FFx16\n");
}

// ---- check reports what the window would show ----

class CheckBadFileTest : public testing::TestWithParam<const BadPatternFile*> {};

// Nothing may reach standard output here: a file that fails to load gets no counts, unlike one
// that loads into an empty table.
TEST_P(CheckBadFileTest, ReportsTheWindowsMessageWithTheLine)
{
    const BadPatternFile& c = *GetParam();
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", c.Bytes);
    const RunResult result = RunTool({"check", file});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err,
              "ddspattern: " + file + ":" + std::to_string(c.Line) + ": " + c.Text + "\n");
}

// The parameters are pointers, so the bad files must stay in place until the last test has run.
INSTANTIATE_TEST_SUITE_P(BadFiles, CheckBadFileTest, CasesOf(BadPatternFiles()),
                         [](const testing::TestParamInfo<const BadPatternFile*>& info) {
                             return info.param->Name;
                         });

TEST(CheckTest, FileThatCannotBeOpenedHasNoLine)
{
    TemporaryFolder folder;
    const std::string missing = folder.Path("DDS.txt");
    // One path names nothing, the other a folder. The reasons are the system's texts for ENOENT
    // and EISDIR.
    const std::pair<std::string, std::string> files[] = {{missing, "No such file or directory"},
                                                         {folder.Path(""), "Is a directory"}};
    for (const auto& [file, reason] : files) {
        const RunResult result = RunTool({"check", file});
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Err, "ddspattern: Cannot open file " + file + ". (" + reason + ")\n");
    }
}

struct EmptyTableCase {
    std::string Name;
    std::string Bytes;
    // What check prints after the file's name on standard output.
    std::string Counts;
};

class CheckEmptyTableTest : public testing::TestWithParam<EmptyTableCase> {};

// Loading succeeds, so the counts go to standard output as for a good file; only the status and
// the complaint on standard error tell that the table is of no use.
TEST_P(CheckEmptyTableTest, LoadsButFails)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", GetParam().Bytes);
    const RunResult result = RunTool({"check", file});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, file + ": " + GetParam().Counts + "\n");
    EXPECT_EQ(result.Err,
              "ddspattern: " + file
                  + ": the pattern table is empty, so the window cannot start a run.\n");
}

// A line with count 0 adds no words but is still counted as a line. A negative count takes words
// away again, 2 - 2 = 0, and the word written beside it need not be the one removed.
INSTANTIATE_TEST_SUITE_P(
    Empty, CheckEmptyTableTest,
    testing::Values(EmptyTableCase{"EmptyFile", "", "0 lines, 0 words"},
                    EmptyTableCase{"ZeroCount", "1234x0\n", "1 line, 0 words"},
                    EmptyTableCase{"RemovedAgain", "1234x2\r\n0000x-2\r\n", "2 lines, 0 words"}),
    [](const testing::TestParamInfo<EmptyTableCase>& info) { return info.param.Name; });

// Both nouns in the singular, and a last line without a newline still counts.
TEST(CheckTest, OneLineOneWord)
{
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", "ABCD");
    EXPECT_EQ(RunTool({"check", file}).Out, file + ": 1 line, 1 word\n");
}

// No words come out before the error, and the message is compared with check's own, so the two
// commands cannot drift apart in wording.
TEST(ExpandTest, BadFileReportedAsCheckReportsIt)
{
    TemporaryFolder folder;
    const BadPatternFile& bad = BadPatternFiles().front();
    const std::string file = folder.Write("DDS.txt", bad.Bytes);
    const RunResult expanded = RunTool({"expand", file});
    EXPECT_EQ(expanded.Status, 1);
    EXPECT_EQ(expanded.Out, "");
    EXPECT_EQ(expanded.Err, RunTool({"check", file}).Err);
}

// ---- usage errors, help ----

struct UsageCase {
    std::vector<std::string> Args;
    std::string Message; // the first line on standard error, after "ddspattern: "
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    for (const std::string& arg : c.Args)
        *os << arg << ' ';
}

class UsageErrorTest : public testing::TestWithParam<UsageCase> {};

// Status 2 sets a wrong command line apart from a file that fails, which gives 1.
TEST_P(UsageErrorTest, ExitsWithTwo)
{
    const UsageCase& c = GetParam();
    // A copy, since the parameter is const and the word SAMPLE in a case is replaced by the sample
    // file's path.
    std::vector<std::string> args = c.Args;
    for (std::string& arg : args)
        if (arg == "SAMPLE")
            arg = SAMPLE_PATTERN;
    const RunResult result = RunTool(args);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    // The hint names the command only if there is a known one: "check" alone leads to 'ddspattern
    // check --help', an unknown command to 'ddspattern --help'. A case with another unknown
    // command has to be added to this condition. The test for empty must come first, before
    // args[0] is read.
    const std::string command = args.empty() || args[0] == "frobnicate" ? "" : args[0] + " ";
    EXPECT_EQ(result.Err, "ddspattern: " + c.Message + "\nTry 'ddspattern " + command
                              + "--help' for more information.\n");
}

// The file "a" is never created, so its cases also require the complaint to come before any
// attempt to open it. The SAMPLE cases need a loaded table: of 1024 words the last is 1023, and
// from word 1000 there are 1024 - 1000 = 24 left. "--words 0" passes as a number and fails at the
// limit for words, hence the different message. Offset 200 plus amplitude 55.5 is 255.5, just
// above the 255 that 8 bits hold.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrorTest,
    testing::Values(
        UsageCase{{}, "missing command"}, UsageCase{{"frobnicate"}, "unknown command 'frobnicate'"},
        UsageCase{{"check"}, "missing FILE"},
        UsageCase{{"check", "a", "b"}, "unexpected operand 'b'"},
        UsageCase{{"check", "--bogus", "a"}, "unknown option '--bogus'"},
        UsageCase{{"expand", "--raw=1", "a"}, "option '--raw' takes no value"},
        UsageCase{{"make"}, "missing KIND"},
        UsageCase{{"make", "noise"},
                  "unknown kind 'noise' (kinds: sine, triangle, sawtooth, square, counter, gray, "
                  "walking, constant)"},
        UsageCase{{"make", "sine", "--duty", "20"}, "--duty does not apply to sine"},
        UsageCase{{"make", "counter", "--amplitude", "3"}, "--amplitude does not apply to counter"},
        UsageCase{{"make", "walking", "--offset", "3"}, "--offset does not apply to walking"},
        UsageCase{{"make", "sine", "--words"}, "option '--words' needs a value"},
        UsageCase{{"make", "sine", "--words", "ten"},
                  "'ten' is not a whole number from 0 to 4294967295 (--words)"},
        UsageCase{{"make", "sine", "--words", "-5"},
                  "'-5' is not a whole number from 0 to 4294967295 (--words)"},
        UsageCase{{"make", "sine", "--words", "0"}, "the number of words must be 1 to 16777216"},
        UsageCase{{"make", "sine", "--offset", "1e3"}, "'1e3' is not a number (--offset)"},
        UsageCase{{"make", "sine", "--bits", "20"}, "the bit width must be 8 to 16"},
        UsageCase{{"make", "sine", "--bits", "8", "--offset", "200", "--amplitude", "55.5"},
                  "offset 200 and amplitude 55.5 leave the range 0 to 255"},
        UsageCase{{"preview", "a"}, "missing -o OUT.png"},
        UsageCase{{"preview", "a", "-o"}, "option '-o' needs a value"},
        UsageCase{{"preview", "a", "-o", "x.png", "--size", "1000"},
                  "'1000' is not a size WIDTHxHEIGHT (--size)"},
        UsageCase{{"preview", "a", "-o", "x.png", "--size", "319x360"},
                  "the size must be at least 320x360 and at most 16384x16384"},
        UsageCase{{"preview", "SAMPLE", "-o", "x.png", "--first", "1024"},
                  "--first 1024 is not within the table's 1024 words"},
        UsageCase{{"preview", "SAMPLE", "-o", "x.png", "--first", "1000", "--count", "25"},
                  "--count must be 1 to 24 from word 1000"}));

class HelpTest : public testing::TestWithParam<std::string> {};

TEST_P(HelpTest, EachCommandDescribesItself)
{
    for (const char* help : {"--help", "-h"}) {
        const RunResult result = RunTool({GetParam(), help});
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Err, "");
        // rfind with position 0 looks at the start alone, so this asks whether the text begins
        // with the usage line. The blank after the name keeps a longer name from matching.
        EXPECT_EQ(result.Out.rfind("Usage: ddspattern " + GetParam() + " ", 0), 0u) << result.Out;
    }
}

TEST_P(HelpTest, OverviewListsTheCommand)
{
    const RunResult result = RunTool({"--help"});
    EXPECT_EQ(result.Status, 0);
    // The newline and the two blanks tie the match to the start of an entry, so a mention of the
    // command within a sentence does not count.
    EXPECT_NE(result.Out.find("\n  " + GetParam() + " "), std::string::npos) << result.Out;
}

// A new command gets both help checks once its name is added here.
INSTANTIATE_TEST_SUITE_P(Commands, HelpTest,
                         testing::Values("check", "make", "expand", "preview", "compose"));

} // namespace

// SPDX-License-Identifier: MIT
// What ddsstream checks before a run, against the recording test board:
// the board list as the window shows it, the pattern file (status 3 with the
// window's message, before any driver call) and the board (status 4).
#include "tests/support/BadPatternFiles.h"
#include "tests/tools/ddspattern/RunTool.h"
#include "RunStream.h"
#include "tests/gtest_header/KeptCases.h"
#include "tests/recording_board/RecordingBoardControl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace control = RecordingBoardControl;
using Calls = std::vector<std::string>;

// Runs whole ddsstream command lines in-process and compares the exit status, the output and the
// driver calls with exact expectations. The recording board's state is shared by the process, so
// the fixtures reset it in SetUp before a test sets up its boards. The recorded calls show how far
// a command got: none when the input file is refused, and only GetDevices and QueryDeviceInfo when
// the refusal comes after detection. Where a file matters to both tools, ddspattern is run on it
// too and must give the same message.
class DdsStreamChecks : public testing::Test {
protected:
    void SetUp() override { control::Reset(); }

    TemporaryFolder Folder;
};

// ---- --list ----

struct Board {
    uint32_t Index;
    uint32_t ProductId;
    std::string Name;
    // The size the driver claims for the name, set apart from Name's own length: 0 hides the name,
    // 6 cuts "Longer name" to "Longer", and 300 claims more than the 256 bytes asked for.
    uint32_t ReportedSize;
};

struct ListCase {
    std::string Name;
    // Bit n stands for a board at index n: 0x21 is 100001 in binary, so boards 0 and 5.
    uint32_t Mask;
    std::vector<Board> Boards;
    std::string Listed; // standard output
};

// googletest finds this overload through the argument's namespace and prints the name instead of
// the object's raw bytes, so it has to stay in the same namespace as ListCase.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ListTest : public testing::TestWithParam<ListCase> {
protected:
    void SetUp() override { control::Reset(); }
};

TEST_P(ListTest, ListsAsTheWindowDoes)
{
    const ListCase& c = GetParam();
    control::SetDevices(c.Mask);
    Calls expectedCalls{"GetDevices()"};
    // Boards needs one entry for each bit set in Mask, in rising order of index, because the
    // expected calls are built from it in that order.
    for (const Board& board : c.Boards) {
        control::SetDeviceInfo(board.Index, board.ProductId, board.Name, board.ReportedSize);
        expectedCalls.push_back("QueryDeviceInfo(" + std::to_string(board.Index) + ", 256)");
    }
    const RunResult listed = RunStream({"--list"});
    EXPECT_EQ(listed.Status, 0);
    EXPECT_EQ(listed.Out, c.Listed);
    EXPECT_EQ(listed.Err, "");
    EXPECT_EQ(control::Calls(), expectedCalls);
}

// Product IDs are written in upper-case hex, padded to four digits but never cut: 0x1F gives 001F
// and 0x12345 gives 12345. With a name size of 0 the blank after the colon stays, as in "2:
// [0010]". The Name of a case becomes part of the test's name, so it must be unique here and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Boards, ListTest,
    testing::Values(
        ListCase{
            "Default", 0x1, {{0, 0x1234, "Recording board", 15}}, "0: Recording board[1234]\n"},
        ListCase{"BoardsZeroAndFive",
                 0x21,
                 {{0, 0x1F, "First", 5}, {5, 0x4D31, "Fifth", 5}},
                 "0: First[001F]\n5: Fifth[4D31]\n"},
        ListCase{"IndexThirtyOne", 0x80000000, {{31, 0xABCD, "Top", 3}}, "31: Top[ABCD]\n"},
        ListCase{"ColonInTheName", 0x8, {{3, 1, "DIO:16 port:A", 13}}, "3: DIO:16 port:A[0001]\n"},
        ListCase{"NameSizeZero", 0x4, {{2, 0x10, "Hidden", 0}}, "2: [0010]\n"},
        ListCase{
            "NameCutToTheReportedSize", 0x1, {{0, 0x12, "Longer name", 6}}, "0: Longer[0012]\n"},
        ListCase{"ProductIdAboveFFFF", 0x2, {{1, 0x12345, "Wide", 4}}, "1: Wide[12345]\n"},
        ListCase{"ReportedSizeAboveTheBuffer",
                 0x1,
                 {{0, 0xFFFFFFFF, std::string(256, 'n'), 300}},
                 "0: " + std::string(256, 'n') + "[FFFFFFFF]\n"},
        // The name is UTF-8 and ends at a NUL; a byte that does not decode,
        // or a character that would break the line, shows as U+FFFD.
        ListCase{"Utf8Name", 0x1, {{0, 0x1, "Caf\xC3\xA9", 5}}, "0: Caf\u00E9[0001]\n"},
        ListCase{
            "NameEndsAtNul", 0x1, {{0, 0x1, std::string("Name\0rest", 9), 9}}, "0: Name[0001]\n"},
        ListCase{"ByteThatDoesNotDecode",
                 0x1,
                 {{0, 0x1,
                   "M\xFC"
                   "ller",
                   6}},
                 "0: M\uFFFDller[0001]\n"},
        ListCase{"NewlineInTheName", 0x1, {{0, 0x1, "A\nB", 3}}, "0: A\uFFFDB[0001]\n"}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.Name; });

// Having nothing to list counts as a failure. The message goes to standard error, so a script that
// reads the list from standard output gets no line it could take for a board.
TEST_F(DdsStreamChecks, ListWithoutABoard)
{
    control::SetDevices(0);
    const RunResult listed = RunStream({"--list"});
    EXPECT_EQ(listed.Status, 4);
    EXPECT_EQ(listed.Out, "");
    EXPECT_EQ(listed.Err, "ddsstream: No board found.\n");
    EXPECT_EQ(control::Calls(), Calls{"GetDevices()"});
}

// ---- the pattern file: status 3, the window's message, no driver call ----

class BadPatternTest : public testing::TestWithParam<const BadPatternFile*> {
protected:
    void SetUp() override { control::Reset(); }
};

TEST_P(BadPatternTest, ReportsTheWindowsMessageWithTheLine)
{
    // The parameter is a pointer, so the case it points to has to live until the last test of the
    // suite has run.
    const BadPatternFile& c = *GetParam();
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", c.Bytes);
    const RunResult run = RunStream({"--pattern", file, "--frames", "1"});
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Out, "");
    // The path is expected exactly as given, which holds only while the scratch folder's path has
    // no characters that the tool would escape.
    EXPECT_EQ(run.Err, "ddsstream: " + file + ":" + std::to_string(c.Line) + ": " + c.Text + "\n");
    EXPECT_EQ(control::Calls(), Calls());
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadPatternTest, CasesOf(BadPatternFiles()),
                         [](const testing::TestParamInfo<const BadPatternFile*>& info) {
                             return info.param->Name;
                         });

// ---- what both tools write about a pattern file ----

// A pattern line's control characters reach the terminal escaped, from
// ddsstream and from ddspattern alike; the window keeps its exact text.
struct EscapeCase {
    std::string Name;
    std::string Line;  // the failing line's bytes
    std::string Shown; // the message after "FILE:1: "
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class EscapedMessageTest : public testing::TestWithParam<EscapeCase> {
protected:
    void SetUp() override { control::Reset(); }
};

TEST_P(EscapedMessageTest, BothToolsEscapeTheLine)
{
    // The same file goes through both tools. Only the program's name and the status differ: 3 from
    // ddsstream, 1 from ddspattern's check.
    const EscapeCase& c = GetParam();
    TemporaryFolder folder;
    const std::string file = folder.Write("DDS.txt", c.Line + "\n");
    const std::string message = ":1: " + c.Shown + "\n";
    const RunResult run = RunStream({"--pattern", file, "--frames", "1"});
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err, "ddsstream: " + file + message);
    const RunResult checked = RunTool({"check", file});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(checked.Err, "ddspattern: " + file + message);
    EXPECT_EQ(control::Calls(), Calls());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EscapedMessageTest,
    testing::Values(
        EscapeCase{"ClearScreenAndTitle", "FFFFx\033[2J\033]0;pwned\007",
                   "'\\x1b[2J\\x1b]0;pwned\\x07' is not a valid integer value."},
        EscapeCase{"TabAndBackspace", "FFFFx\t3\b", "'\\x093\\x08' is not a valid integer value."},
        EscapeCase{"DeleteInTheValue", "\x7f", "'$\\x7f' is not a valid integer value."},
        // A Latin-1 byte 0x9B is U+009B, the C1 CSI; 0xE9 stays an e acute.
        EscapeCase{"C1ControlFromLatin1",
                   "FFFFx\x9b"
                   "2J\xe9",
                   "'\\u009b2J\u00e9' is not a valid integer value."},
        EscapeCase{"BackslashBeforeAnX", "FFFFx\\x1b", "'\\\\x1b' is not a valid integer value."}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.Name; });

TEST_F(DdsStreamChecks, FileNamesEscaped)
{
    // The file is never made, because the failure to open it is what brings its name into the
    // message. ESC and BEL in the name must come out as \x1b and \x07.
    const std::string file = Folder.Path("a\x1b]0;t\a.txt");
    const RunResult run = RunStream({"--pattern", file});
    EXPECT_EQ(run.Status, 3);
    const std::string shown = Folder.Path("a\\x1b]0;t\\x07.txt");
    EXPECT_EQ(run.Err, "ddsstream: Cannot open file " + shown + ". (No such file or directory)\n");
    EXPECT_EQ(RunTool({"check", file}).Err,
              "ddspattern: Cannot open file " + shown + ". (No such file or directory)\n");
}

// A file that cannot be opened: the window's message, then why.
struct ReasonCase {
    std::string Name;
    // Makes the file in the folder; returns its path, and what to undo.
    std::function<std::string(const TemporaryFolder&, std::function<void()>&)> Make;
    std::string Reason;
};

void PrintTo(const ReasonCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CannotOpenTest : public testing::TestWithParam<ReasonCase> {
protected:
    void SetUp() override { control::Reset(); }
};

TEST_P(CannotOpenTest, BothToolsSayWhy)
{
    const ReasonCase& c = GetParam();
    // The case is recognised by its Reason text. If that is reworded in the table, the skip no
    // longer applies and the case fails when run as root.
    if (c.Reason == "Permission denied" && geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TemporaryFolder folder;
    // Only the lock case replaces this. It starts as a function that does nothing because calling
    // an empty std::function throws.
    std::function<void()> undo = [] {};
    const std::string file = c.Make(folder, undo);
    const std::string message = "Cannot open file " + file + ". (" + c.Reason + ")\n";
    const RunResult run = RunStream({"--pattern", file});
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err, "ddsstream: " + message);
    const RunResult checked = RunTool({"check", file});
    EXPECT_EQ(checked.Status, 1);
    EXPECT_EQ(checked.Err, "ddspattern: " + message);
    // The obstacle has to stand until both tools have run. The checks above are EXPECTs, which do
    // not leave the test when they fail, so this line is still reached; an ASSERT there could
    // leave the lock held.
    undo();
    EXPECT_EQ(control::Calls(), Calls());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CannotOpenTest,
    testing::Values(ReasonCase{"Missing",
                               [](const TemporaryFolder& f, std::function<void()>&) {
                                   return f.Path("DDS.txt");
                               },
                               "No such file or directory"},
                    ReasonCase{"InAMissingFolder",
                               [](const TemporaryFolder& f, std::function<void()>&) {
                                   return f.Path("none/DDS.txt");
                               },
                               "No such file or directory"},
                    ReasonCase{"AFolder",
                               [](const TemporaryFolder& f, std::function<void()>&) {
                                   // On Linux a folder can be opened for reading without an error,
                                   // so the open alone does not reveal this case.
                                   std::filesystem::create_directory(f.Path("DDS.txt"));
                                   return f.Path("DDS.txt");
                               },
                               "Is a directory"},
                    ReasonCase{"AFifo",
                               [](const TemporaryFolder& f, std::function<void()>&) {
                                   // Opening a FIFO for reading normally waits for a writer, and
                                   // none ever comes here. A tool that simply opened it would hang
                                   // the test instead of failing it.
                                   mkfifo(f.Path("DDS.txt").c_str(), 0600);
                                   return f.Path("DDS.txt");
                               },
                               "Not a regular file"},
                    ReasonCase{"PathThroughAFile",
                               [](const TemporaryFolder& f, std::function<void()>&) {
                                   // Puts a name below a regular file, so the path fails at a
                                   // component that is not a folder rather than at a missing one.
                                   return f.Write("DDS.txt", "1234\n") + "/DDS.txt";
                               },
                               "Not a directory"},
                    ReasonCase{"Unreadable",
                               [](const TemporaryFolder& f, std::function<void()>&) {
                                   const std::string file = f.Write("DDS.txt", "1234\n");
                                   // Mode 0 takes the read permission from the owner as well,
                                   // which is who runs the test.
                                   chmod(file.c_str(), 0);
                                   return file;
                               },
                               "Permission denied"},
                    ReasonCase{"LockedByAWriter",
                               [](const TemporaryFolder& f, std::function<void()>& undo) {
                                   const std::string file = f.Write("DDS.txt", "1234\n");
                                   const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
                                   // An flock lock belongs to the open file description, not to
                                   // the process. The tool opens the file on its own, so this lock
                                   // stands in its way although both run in the same process.
                                   flock(fd, LOCK_EX);
                                   // Closing the only descriptor of this open file gives up the
                                   // lock. fd is captured by value because the function that
                                   // declares it has returned by the time undo is called.
                                   undo = [fd] { close(fd); };
                                   return file;
                               },
                               "Locked by another program"}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return info.param.Name; });

TEST_F(DdsStreamChecks, MissingPatternFile)
{
    const std::string missing = Folder.Path("sine.txt");
    const RunResult run = RunStream({"--pattern", missing});
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err,
              "ddsstream: Cannot open file " + missing + ". (No such file or directory)\n");
    EXPECT_EQ(control::Calls(), Calls());
}

struct PlayRefusalCase {
    const char* Name;
    std::vector<std::string> Args; // after --play FILE
    bool Missing;                  // FILE does not exist; a null device otherwise
    int Status;
    std::string Message; // after "ddsstream: FILE"
};

// Takes the reset and the scratch folder from DdsStreamChecks and adds only the parameter.
// TestWithParam would bring in a second testing::Test base.
class PlayRefusalTest : public DdsStreamChecks,
                        public testing::WithParamInterface<PlayRefusalCase> {};

TEST_P(PlayRefusalTest, RefusedBeforeTheBoard)
{
    const PlayRefusalCase& c = GetParam();
    // The null device exists and can be opened but not played again from its start, so it gets
    // past the check for a missing file and reaches the one for --loop.
    const std::string file = c.Missing ? Folder.Path("capture.raw")
                                       : Folder.MakeDevice("null", TemporaryFolder::Device::Null);
    // An empty path means the device node could not be made. Going on would pass an empty file
    // name to --play and test something else.
    if (file.empty())
        GTEST_SKIP() << "no device node can be made here (mknod needs root)";
    std::vector<std::string> args = {"--play", file};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const RunResult run = RunStream(args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, "");
    // The two refusals place the file's name differently: at the front when it is missing, near
    // the end for --loop. Message therefore holds just what follows the name.
    EXPECT_EQ(run.Err, c.Missing ? "ddsstream: " + file + c.Message
                                 : "ddsstream: --loop needs a file that can be played again; "
                                       + file + c.Message);
    EXPECT_EQ(control::Calls(), Calls());
}

INSTANTIATE_TEST_SUITE_P(
    Play, PlayRefusalTest,
    testing::Values(PlayRefusalCase{"Missing", {}, true, 3, ": No such file or directory\n"},
                    PlayRefusalCase{
                        "LoopOnWhatCannotRewind", {"--loop", "2"}, false, 2, " is not one.\n"}),
    [](const testing::TestParamInfo<PlayRefusalCase>& info) { return info.param.Name; });

TEST_F(DdsStreamChecks, DefaultPatternIsDdsTxtInTheCurrentFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is set back right after the run and
    // before any check, so that later tests do not start in this test's folder.
    std::filesystem::current_path(Folder.Path(""));
    const RunResult run = RunStream({"--clock", "40000"});
    std::filesystem::current_path(before);
    EXPECT_EQ(run.Status, 3);
    // The default name is used as it is, relative to the current folder, so the message shows no
    // folder before it.
    EXPECT_EQ(run.Err, "ddsstream: Cannot open file DDS.txt. (No such file or directory)\n");
}

TEST_F(DdsStreamChecks, EmptyPatternTable)
{
    // Both lines are valid, but the count of -2 takes back the two words of the first line: 2 - 2
    // = 0. The file therefore reads without an error and still leaves nothing to run. No single
    // line is at fault, so the message gives no line number.
    const std::string file = Folder.Write("DDS.txt", "1234x2\n0000x-2\n");
    const RunResult run = RunStream({"--pattern", file});
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err,
              "ddsstream: " + file + ": the pattern table is empty, so no run can start.\n");
    EXPECT_EQ(control::Calls(), Calls());
}

// ---- the board: status 4 after the detection alone ----

TEST_F(DdsStreamChecks, NoBoard)
{
    control::SetDevices(0);
    // The pattern has to be a valid one: a bad file would end the command with status 3 before it
    // looked for a board.
    const std::string file = Folder.Write("DDS.txt", "1234\n");
    const RunResult run = RunStream({"--pattern", file, "--frames", "35"});
    EXPECT_EQ(run.Status, 4);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "ddsstream: No board found.\n");
    EXPECT_EQ(control::Calls(), Calls{"GetDevices()"});
}

TEST_F(DdsStreamChecks, NoBoardAtTheIndexAskedFor)
{
    // Boards 0 and 5 exist. Both are queried although neither is the one asked for, so the index
    // is judged only after the whole detection.
    control::SetDevices(0x21);
    const std::string file = Folder.Write("DDS.txt", "1234\n");
    const RunResult run = RunStream({"--pattern", file, "--device", "3"});
    EXPECT_EQ(run.Status, 4);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "ddsstream: no board at index 3.\n");
    EXPECT_EQ(control::Calls(),
              (Calls{"GetDevices()", "QueryDeviceInfo(0, 256)", "QueryDeviceInfo(5, 256)"}));
}

TEST_F(DdsStreamChecks, CsvFileThatCannotBeWritten)
{
    const std::string file = Folder.Write("DDS.txt", "1234\n");
    // The folder in this path does not exist, so the log cannot be created. That shows only after
    // the board has been detected, and the status is 2, not 4.
    const std::string csv = Folder.Path("no such folder/frames.csv");
    const RunResult run = RunStream({"--pattern", file, "--csv", csv});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "ddsstream: cannot write " + csv + ": No such file or directory.\n");
    EXPECT_EQ(control::Calls(), (Calls{"GetDevices()", "QueryDeviceInfo(0, 256)"}));
}

// ---- a CSV log that is the pattern file ----

struct SameFileCase {
    std::string Name;
    // Makes the CSV's name for the pattern file at `pattern` in `folder`.
    std::string (*CsvFor)(const TemporaryFolder& folder, const std::string& pattern);
};

void PrintTo(const SameFileCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SameFileTest : public testing::TestWithParam<SameFileCase> {
protected:
    void SetUp() override { control::Reset(); }
};

TEST_P(SameFileTest, CsvThatIsThePatternIsRefused)
{
    TemporaryFolder folder;
    const std::string text = "1234\n5678x2\n";
    const std::string pattern = folder.Write("DDS.txt", text);
    // The pattern must be written before this call, since a hard link can only be made to a file
    // that exists.
    const std::string csv = GetParam().CsvFor(folder, pattern);
    const RunResult run = RunStream({"--pattern", pattern, "--csv", csv, "--frames", "1"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "ddsstream: --csv " + csv + " is the pattern file " + pattern
                           + "; it is not overwritten.\n");
    // Opening the log for writing would have emptied the pattern, so its contents are compared as
    // well as the message.
    EXPECT_EQ(ReadFile(pattern), text);
    EXPECT_EQ(control::Calls(), (Calls{"GetDevices()", "QueryDeviceInfo(0, 256)"}));
}

// The metrics file is replaced rather than written in place, but a name
// that reaches the pattern is refused all the same.
TEST_P(SameFileTest, MetricsThatIsThePatternIsRefused)
{
    TemporaryFolder folder;
    const std::string text = "1234\n5678x2\n";
    const std::string pattern = folder.Write("DDS.txt", text);
    // The names made for the CSV log serve for the metrics file too, so both options face the same
    // ways of reaching the pattern.
    const std::string metrics = GetParam().CsvFor(folder, pattern);
    const RunResult run = RunStream({"--pattern", pattern, "--metrics", metrics, "--frames", "1"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "ddsstream: --metrics " + metrics + " is the pattern file " + pattern
                           + "; it is not overwritten.\n");
    EXPECT_EQ(ReadFile(pattern), text);
    EXPECT_EQ(control::Calls(), (Calls{"GetDevices()", "QueryDeviceInfo(0, 256)"}));
}

// A played input is kept like a pattern file from either output.
TEST_P(SameFileTest, OutputThatIsThePlayedFileIsRefused)
{
    for (const std::string option : {"--csv", "--metrics"}) {
        SCOPED_TRACE(option);
        // SetUp runs once for the whole test, not for each option. Without this reset the second
        // turn would also see the calls of the first.
        control::Reset();
        // Each option gets a new folder, because the link cases create frames.csv and could not
        // create it a second time in the same one.
        TemporaryFolder folder;
        const std::string words("\x34\x12\x78\x56", 4);
        const std::string input = folder.Write("DDS.txt", words);
        const std::string output = GetParam().CsvFor(folder, input);
        const RunResult run = RunStream({"--play", input, option, output});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "ddsstream: " + option + " " + output + " is the played file " + input
                               + "; it is not overwritten.\n");
        EXPECT_EQ(ReadFile(input), words);
        EXPECT_EQ(control::Calls(), (Calls{"GetDevices()", "QueryDeviceInfo(0, 256)"}));
    }
}

// Comparing the texts of the paths would catch only the first case. Resolving the paths also
// catches the other spelling and the symbolic link. A hard link is a full name of its own, so it
// is recognised only by the file behind it, its device and inode.
INSTANTIATE_TEST_SUITE_P(
    Names, SameFileTest,
    testing::Values(SameFileCase{"SamePath",
                                 [](const TemporaryFolder&, const std::string& p) { return p; }},
                    SameFileCase{"OtherSpelling",
                                 [](const TemporaryFolder& f, const std::string&) {
                                     return f.Path(".") + "/./DDS.txt";
                                 }},
                    SameFileCase{"HardLink",
                                 [](const TemporaryFolder& f, const std::string& p) {
                                     std::filesystem::create_hard_link(p, f.Path("frames.csv"));
                                     return f.Path("frames.csv");
                                 }},
                    SameFileCase{"SymbolicLink",
                                 [](const TemporaryFolder& f, const std::string& p) {
                                     std::filesystem::create_symlink(p, f.Path("frames.csv"));
                                     return f.Path("frames.csv");
                                 }}),
    [](const testing::TestParamInfo<SameFileCase>& info) { return info.param.Name; });

// ---- a metrics file that cannot be kept ----

struct MetricsRefusalCase {
    std::string Name;
    std::vector<std::string> Options; // "<METRICS>" and "<CSV>" stand for the files' paths
    std::string Metrics;              // the metrics file, in the test's folder
    std::string Csv;
    std::string Err; // the same placeholders
};

void PrintTo(const MetricsRefusalCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MetricsRefusalTest : public testing::TestWithParam<MetricsRefusalCase> {
protected:
    void SetUp() override { control::Reset(); }
};

TEST_P(MetricsRefusalTest, ExitsTwoBeforeTheRun)
{
    const MetricsRefusalCase& c = GetParam();
    TemporaryFolder folder;
    const std::string pattern = folder.Write("DDS.txt", "1234\n");
    const std::string metrics = folder.Path(c.Metrics);
    const std::string csv = folder.Path(c.Csv);
    // Puts the real paths in place of the marks, in the options and in the expected message alike,
    // since the scratch folder's path is not known when the table is written. Each search starts
    // again at the beginning of the text, so the loop ends only because the paths do not contain
    // the marks themselves.
    const auto fill = [&](std::string text) {
        for (const auto& [mark, path] :
             {std::pair{std::string("<METRICS>"), metrics}, std::pair{std::string("<CSV>"), csv}})
            for (size_t at; (at = text.find(mark)) != std::string::npos;)
                text.replace(at, mark.size(), path);
        return text;
    };
    std::vector<std::string> args{"--pattern", pattern, "--frames", "1"};
    for (const std::string& option : c.Options)
        args.push_back(fill(option));
    const RunResult run = RunStream(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, fill(c.Err));
    // Where --csv is given, its path could have been created. That it does not exist shows that
    // the refusal leaves no empty log behind.
    EXPECT_FALSE(std::filesystem::exists(csv));
    EXPECT_EQ(control::Calls(), (Calls{"GetDevices()", "QueryDeviceInfo(0, 256)"}));
}

// FolderMissing passes no --csv, so its Csv serves only the check that no such file appears. In
// the other two cases neither file exists when the command starts, so there is no inode to compare
// yet; "./frames.csv" and "frames.csv" have to be recognised as one path.
INSTANTIATE_TEST_SUITE_P(
    Metrics, MetricsRefusalTest,
    testing::Values(
        MetricsRefusalCase{"FolderMissing",
                           {"--metrics", "<METRICS>"},
                           "no such folder/ddsgen.prom",
                           "frames.csv",
                           "ddsstream: cannot write <METRICS>: No such file or directory.\n"},
        MetricsRefusalCase{"IsTheCsvLog",
                           {"--csv", "<CSV>", "--metrics", "<METRICS>"},
                           "frames.csv",
                           "frames.csv",
                           "ddsstream: --metrics <METRICS> is the CSV log <CSV>.\n"},
        MetricsRefusalCase{"IsTheCsvLogSpelledOtherwise",
                           {"--csv", "<CSV>", "--metrics", "<METRICS>"},
                           "./frames.csv",
                           "frames.csv",
                           "ddsstream: --metrics <METRICS> is the CSV log <CSV>.\n"}),
    [](const testing::TestParamInfo<MetricsRefusalCase>& info) { return info.param.Name; });

} // namespace

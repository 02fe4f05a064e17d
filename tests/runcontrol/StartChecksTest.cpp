// SPDX-License-Identifier: MIT
// What keeps a run from starting, in the window's words and a command
// line's: each check refuses with its message before any driver call and
// without holding the board's lock; the board is checked before the
// pattern. Also the run header and the board a run takes.
#include "runcontrol/RunController.h"
#include "tests/recording_board/RecordingBoardControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace control = RecordingBoardControl;

// Feeds setups to RunController::Prepare and compares the refusal, if there is one, while the
// recording control's call list shows that no driver call was made. Most setups start from
// PatternSetup, which passes the board and pattern checks, and a row's Change function then alters
// it, so a row states just its difference. The same scheme serves the run header, and ChooseBoard
// is tested on lists of boards. The tests at the end work on the lock file itself. Recorded calls,
// lock files and environment variables outlive a single test, so tests clear or restore what they
// depend on.
const BoardInfo Board0{0, 0x1234, "Recording board"};
const RunTable ThreeWords(std::vector<uint16_t>{1, 2, 3});
const RunTable NoWords;
// At namespace scope because WordsInput is given a span, which does not own its words; the vector
// has to outlive the inputs built on it.
const std::vector<uint16_t> FiveWords{1, 2, 3, 4, 5};

// A played input that is never read here.
struct NoFrames : FrameSource {
    FrameFill Fill(uint16_t*) override { return {0, true}; }
};
// Without a byte count the input's length is unknown, as with a pipe, and the run header then
// carries no InputBytes.
std::shared_ptr<const RunInput> Silence(std::optional<uint64_t> bytes = std::nullopt)
{
    return std::make_shared<PlayedInput>(std::make_shared<NoFrames>(), bytes);
}

std::shared_ptr<const RunInput> TableOf(const RunTable& table)
{
    return std::make_shared<TableInput>(table);
}

// What is not set here keeps RunSetup's defaults, and the tests rely on them: the pattern counts
// as loaded, the clock is 0 and the period is 10000000 ticks of 100 ns, one second.
RunSetup PatternSetup()
{
    RunSetup setup;
    setup.Board = Board0;
    setup.Input = TableOf(ThreeWords);
    setup.PatternFile = "DDS.txt";
    return setup;
}

struct RefusalCase {
    // Used as the suffix of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* Name;
    std::function<void(RunSetup&)> Change;
    Wording Words;
    StartCheck Check;
    // Empty for Wording::Command; the window rows have a title as well as a message.
    std::string Title;
    std::string Message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase. Without it, a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.Name;
}

// The file name in these two texts is the PatternFile that PatternSetup sets; change one and the
// other must follow.
const std::string NotLoadedInTheWindow =
    "Start-up did not complete: the pattern file DDS.txt could not be loaded. "
    "Correct DDS.txt in the working folder and start the program again.";
const std::string EmptyInTheWindow = "The pattern table is empty: DDS.txt holds no words. "
                                     "Put at least one word into DDS.txt and start the program "
                                     "again.";

class StartRefusalTest : public testing::TestWithParam<RefusalCase> {
protected:
    // Calls recorded by an earlier test would otherwise show up in the comparison with an empty
    // list.
    void SetUp() override { control::Reset(); }
};

TEST_P(StartRefusalTest, RefusesBeforeTheBoardWithItsMessage)
{
    const RefusalCase& c = GetParam();
    RunSetup setup = PatternSetup();
    c.Change(setup);
    // Declared before the controller so that it is destroyed after it: the callback keeps a
    // reference to this vector.
    std::vector<RunState> states;
    RunCallbacks callbacks;
    callbacks.StateChanged = [&](RunState state) { states.push_back(state); };
    RunController run(HighWaterOrPeriod, callbacks);
    const std::optional<StartRefusal> refusal = run.Prepare(setup, c.Words);
    // Stops the test here if the run was accepted, because the lines below dereference the
    // optional.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->Check, c.Check);
    EXPECT_EQ(refusal->Title, c.Title);
    EXPECT_EQ(refusal->Message, c.Message);
    EXPECT_EQ(run.State(), RunState::Idle);
    // A refusal is told by the return value alone: the state stays Idle and StateChanged is not
    // called, not even for a passing change.
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(run.Started());
    EXPECT_EQ(control::Calls(), std::vector<std::string>());
    // A refused run holds no lock: the board can be taken at once.
    EXPECT_NO_THROW(BoardLock::Take(0));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, StartRefusalTest,
    testing::Values(
        RefusalCase{"NoBoardSelected", [](RunSetup& s) { s.Board.reset(); }, Wording::Window,
                    StartCheck::NoBoard, "No Selection",
                    "Please select a board(on the left) first."},
        RefusalCase{"NoBoardFound", [](RunSetup& s) { ChooseBoard(s, {}, std::nullopt); },
                    Wording::Command, StartCheck::NoBoard, "", "No board found."},
        RefusalCase{"NoBoardFoundAtAnyIndex", [](RunSetup& s) { ChooseBoard(s, {}, 3); },
                    Wording::Command, StartCheck::NoBoard, "", "No board found."},
        RefusalCase{"NoBoardAtTheIndex",
                    [](RunSetup& s) {
                        // The index is compared with each board's own Index, not its place in the
                        // list: 3 matches neither 0 nor 5. Since boards do exist, the message
                        // names the index asked for; with an empty list the same request gives "No
                        // board found."
                        ChooseBoard(s, {{0, 1, "A"}, {5, 2, "B"}}, 3);
                    },
                    Wording::Command, StartCheck::NoBoard, "", "no board at index 3."},
        RefusalCase{"BoardBeforePattern",
                    [](RunSetup& s) {
                        // Two faults at once, a missing board and an empty table. Only the board
                        // is reported, which pins the order of the checks.
                        s.Board.reset();
                        s.Input = TableOf(NoWords);
                    },
                    Wording::Window, StartCheck::NoBoard, "No Selection",
                    "Please select a board(on the left) first."},
        RefusalCase{"PatternNotLoaded", [](RunSetup& s) { s.PatternLoaded = false; },
                    Wording::Window, StartCheck::PatternNotLoaded, "Cannot Start",
                    NotLoadedInTheWindow},
        RefusalCase{"PatternNotLoadedSaid", [](RunSetup& s) { s.PatternLoaded = false; },
                    Wording::Command, StartCheck::PatternNotLoaded, "",
                    "DDS.txt: the pattern file could not be loaded, so no run can start."},
        RefusalCase{"EmptyTable", [](RunSetup& s) { s.Input = TableOf(NoWords); }, Wording::Window,
                    StartCheck::PatternEmpty, "Cannot Start", EmptyInTheWindow},
        RefusalCase{"EmptyTableSaid",
                    [](RunSetup& s) {
                        s.Input = TableOf(NoWords);
                        // The escape character in the file name must come out as the four visible
                        // characters \x1b, as the expected message has it with a doubled
                        // backslash.
                        s.PatternFile = "dir/\x1b[2Jx.txt";
                    },
                    Wording::Command, StartCheck::PatternEmpty, "",
                    "dir/\\x1b[2Jx.txt: the pattern table is empty, so no run can start."},
        RefusalCase{"NoCallersWords",
                    [](RunSetup& s) {
                        // An input that exists but holds no words is PatternEmpty. The next row
                        // has no input at all and is PatternNotLoaded, although PatternLoaded is
                        // still set.
                        s.Input = std::make_shared<WordsInput>(std::span<const uint16_t>());
                        s.PatternFile = "<array>";
                    },
                    Wording::Command, StartCheck::PatternEmpty, "",
                    "<array>: the pattern table is empty, so no run can start."},
        RefusalCase{"NeitherTableNorWords", [](RunSetup& s) { s.Input.reset(); }, Wording::Command,
                    StartCheck::PatternNotLoaded, "",
                    "DDS.txt: the pattern file could not be loaded, so no run can start."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

// Another lock of this process holds board 0, as another program would.
TEST(BoardInUseRefusal, NamesTheHolderInEachWording)
{
    control::Reset();
    const BoardLock held = BoardLock::Take(0);
    // Stays empty if the second Take does not throw, and the prefix check below then fails.
    std::string what;
    try {
        BoardLock::Take(0);
    } catch (const BoardInUse& inUse) {
        what = inUse.what();
    }
    // With a start position of 0, rfind can match only at the beginning, so this tests the prefix
    // and leaves the holder's name open.
    ASSERT_EQ(what.rfind("board 0 is in use by ", 0), 0u) << what;
    RunController run(DisplayFrameBatches);
    const auto inWindow = run.Prepare(PatternSetup(), Wording::Window);
    ASSERT_TRUE(inWindow.has_value());
    EXPECT_EQ(inWindow->Check, StartCheck::BoardInUse);
    EXPECT_EQ(inWindow->Title, "Cannot Start");
    // The window's message is the exception's text with a capital letter and a full stop: "board 0
    // is in use by X" becomes "Board 0 is in use by X."
    EXPECT_EQ(inWindow->Message, "B" + what.substr(1) + ".");
    // The same controller is asked again: a refusal leaves it able to take another Prepare.
    const auto said = run.Prepare(PatternSetup(), Wording::Command);
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(said->Check, StartCheck::BoardInUse);
    EXPECT_EQ(said->Title, "");
    EXPECT_EQ(said->Message, what + ".");
    EXPECT_EQ(control::Calls(), std::vector<std::string>());
}

// A played input needs no pattern; an accepted run holds the lock until it
// starts or the controller goes.
TEST(StartAccepted, PlayedInputWithoutPatternHoldsTheLock)
{
    control::Reset();
    RunSetup setup = PatternSetup();
    // With a table as input this flag alone refuses the run, as the PatternNotLoaded rows show; a
    // played input gets past it.
    setup.PatternLoaded = false;
    setup.Input = Silence();
    {
        // The inner block ends the controller's life without a start, so the Take after it shows
        // that destruction releases the lock.
        RunController run(HighWaterOrPeriod);
        EXPECT_FALSE(run.Prepare(setup, Wording::Command).has_value());
        EXPECT_THROW(BoardLock::Take(0), BoardInUse);
    }
    EXPECT_NO_THROW(BoardLock::Take(0));
    EXPECT_EQ(control::Calls(), std::vector<std::string>());
}

struct HeaderCase {
    const char* Name;
    std::function<void(RunSetup&)> Change;
    RunHeader Expected;
};

void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.Name;
}

class RunHeaderTest : public testing::TestWithParam<HeaderCase> {};

// Compares field by field so that a failure names the field. A field added to RunHeader goes
// unchecked until it gets a line here.
TEST_P(RunHeaderTest, TakesEveryFieldFromTheSetup)
{
    RunSetup setup = PatternSetup();
    GetParam().Change(setup);
    const RunHeader header = RunHeaderOf(setup);
    const RunHeader& expected = GetParam().Expected;
    EXPECT_EQ(header.Device, expected.Device);
    EXPECT_EQ(header.BoardText, expected.BoardText);
    EXPECT_EQ(header.Name, expected.Name);
    EXPECT_EQ(header.ProductId, expected.ProductId);
    EXPECT_EQ(header.ClockKhz, expected.ClockKhz);
    EXPECT_EQ(header.PatternFile, expected.PatternFile);
    EXPECT_EQ(header.PatternWords, expected.PatternWords);
    EXPECT_EQ(header.Play, expected.Play);
    EXPECT_EQ(header.InputBytes, expected.InputBytes);
    EXPECT_EQ(header.PeriodTicks, expected.PeriodTicks);
}

// The arguments are positional, and id and clock have the same type, so swapping them compiles
// without complaint.
RunHeader Header(uint32_t device, std::string text, std::string name, uint32_t id, uint32_t clock,
                 std::string file, uint64_t words, bool play, std::optional<uint64_t> bytes,
                 int64_t period)
{
    RunHeader header;
    header.Device = device;
    header.BoardText = std::move(text);
    header.Name = std::move(name);
    header.ProductId = id;
    header.ClockKhz = clock;
    header.PatternFile = std::move(file);
    header.PatternWords = words;
    header.Play = play;
    header.InputBytes = bytes;
    header.PeriodTicks = period;
    return header;
}

INSTANTIATE_TEST_SUITE_P(
    Setups, RunHeaderTest,
    testing::Values(HeaderCase{"Pattern", [](RunSetup&) {},
                               Header(0, "0: Recording board[1234]", "Recording board", 0x1234, 0,
                                      "DDS.txt", 3, false, std::nullopt, 10'000'000)},
                    HeaderCase{"CallersWords",
                               [](RunSetup& s) {
                                   s.Input = std::make_shared<WordsInput>(FiveWords);
                                   s.PatternFile = "<array>";
                               },
                               Header(0, "0: Recording board[1234]", "Recording board", 0x1234, 0,
                                      "<array>", 5, false, std::nullopt, 10'000'000)},
                    HeaderCase{"ClockAndPeriod",
                               [](RunSetup& s) {
                                   // The product id is shown as four upper-case hex digits, 0x4D31
                                   // as [4D31], even after a name that has brackets of its own.
                                   // The newline in the name becomes U+FFFD, the bytes EF BF BD,
                                   // in both Name and BoardText.
                                   s.Board = BoardInfo{7, 0x4D31, "Beta:1[0002]\n"};
                                   s.ClockKhz = 40000;
                                   // A tenth of a second in 100 ns ticks, to differ from the
                                   // default of 10000000 in the other rows.
                                   s.PeriodTicks = 1'000'000;
                               },
                               Header(7, "7: Beta:1[0002]\xEF\xBF\xBD[4D31]",
                                      "Beta:1[0002]\xEF\xBF\xBD", 0x4D31, 40000, "DDS.txt", 3,
                                      false, std::nullopt, 1'000'000)},
                    HeaderCase{"PlayedFile",
                               [](RunSetup& s) {
                                   // A played input reports its size in InputBytes and 0 in
                                   // PatternWords, although the setup still counts a pattern as
                                   // loaded. 61440 bytes are 30720 words of two bytes.
                                   s.Input = Silence(61440);
                                   s.PatternFile = "in.raw";
                               },
                               Header(0, "0: Recording board[1234]", "Recording board", 0x1234, 0,
                                      "in.raw", 0, true, 61440, 10'000'000)},
                    HeaderCase{"PlayedPipe",
                               [](RunSetup& s) {
                                   s.Input = Silence();
                                   s.PatternFile = "-";
                               },
                               Header(0, "0: Recording board[1234]", "Recording board", 0x1234, 0,
                                      "-", 0, true, std::nullopt, 10'000'000)}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.Name); });

struct ChoiceCase {
    const char* Name;
    std::vector<BoardInfo> Boards;
    // Empty when no index was asked for. That differs from 0, which is a valid index and has a row
    // of its own.
    std::optional<uint32_t> Device;
    std::optional<uint32_t> Chosen;    // the index of the board taken
    std::optional<uint32_t> Requested; // what a refusal names
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ChooseBoardTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseBoardTest, TakesTheLastOrTheOneAskedFor)
{
    const ChoiceCase& c = GetParam();
    RunSetup setup = PatternSetup();
    // The setup already holds Board0, so the rows that expect no board also show that ChooseBoard
    // clears an earlier choice.
    ChooseBoard(setup, c.Boards, c.Device);
    ASSERT_EQ(setup.Board.has_value(), c.Chosen.has_value());
    if (c.Chosen) {
        EXPECT_EQ(setup.Board->Index, *c.Chosen);
    }
    EXPECT_EQ(setup.RequestedDevice, c.Requested);
}

// Without a request the last board in the list is taken, here index 5. A request is kept in
// RequestedDevice whether or not it is met, as with 0 and 3, but not when the list is empty:
// asking for 2 then leaves it unset, and the refusal says that no board was found.
INSTANTIATE_TEST_SUITE_P(
    Boards, ChooseBoardTest,
    testing::Values(ChoiceCase{"None", {}, std::nullopt, std::nullopt, std::nullopt},
                    ChoiceCase{"NoneAtAnIndex", {}, 2, std::nullopt, std::nullopt},
                    ChoiceCase{
                        "TheLast", {{0, 1, "A"}, {5, 2, "B"}}, std::nullopt, 5, std::nullopt},
                    ChoiceCase{"TheOneAskedFor", {{0, 1, "A"}, {5, 2, "B"}}, 0, 0, 0},
                    ChoiceCase{"AMissingIndex", {{0, 1, "A"}, {5, 2, "B"}}, 3, std::nullopt, 3}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.Name); });

} // namespace

namespace {

namespace fs = std::filesystem;

// The lock's place is the same for every process, whatever its session's
// runtime folder: only DDSGEN_LOCK_DIR (tests) moves it.
TEST(BoardLockPlace, IsOneForTheWholeMachine)
{
    const char* given = std::getenv("DDSGEN_LOCK_DIR");
    ASSERT_NE(given, nullptr) << "the recording board's control sets it";
    // Copied before the environment changes, because the pointer from getenv may not stay valid
    // after setenv or unsetenv.
    const std::string folder = given;
    setenv("XDG_RUNTIME_DIR", "/run/user/12345", 1);
    EXPECT_EQ(BoardLock::PathOf(3), folder + "/ddsgen-board-3.lock");
    unsetenv("DDSGEN_LOCK_DIR");
    // PathOf has to read the variable on each call: the same process now gets the fixed folder,
    // still without regard to XDG_RUNTIME_DIR.
    EXPECT_EQ(BoardLock::PathOf(3), "/run/lock/ddsgen-board-3.lock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(BoardLock::PathOf(31), "/run/lock/ddsgen-board-31.lock");
    // Put back so that later tests lock in the test folder again and not in /run/lock.
    setenv("DDSGEN_LOCK_DIR", folder.c_str(), 1);
}

// What sits at the lock's place instead of a lock file refuses the run,
// named: two runs must never stream to one board because neither could lock.
TEST(BoardLockPlace, SomethingElseAtThePlaceRefusesTheRun)
{
    control::Reset();
    const std::string path = BoardLock::PathOf(0);
    // Never created by the test, so the symbolic link dangles. Opening the link with permission to
    // create would make this file, which the check in the loop would notice.
    const std::string target = path + ".target";
    // An earlier lock of this process left its file there.
    fs::remove(path);
    struct Intruder {
        // Goes word for word into the expected message, article included.
        const char* Kind;
        std::function<void()> Make;
    };
    for (const Intruder& intruder : std::vector<Intruder>{
             {"a folder", [&] { fs::create_directory(path); }},
             {"a symbolic link", [&] { fs::create_symlink(target, path); }},
             {"a FIFO", [&] { mkfifo(path.c_str(), 0666); }},
         }) {
        SCOPED_TRACE(intruder.Kind);
        intruder.Make();
        RunController run(HighWaterOrPeriod);
        const auto refusal = run.Prepare(PatternSetup(), Wording::Command);
        ASSERT_TRUE(refusal.has_value());
        // Reported under the same check as a held lock; only the message tells the two apart.
        EXPECT_EQ(refusal->Check, StartCheck::BoardInUse);
        EXPECT_EQ(refusal->Message, "board 0's lock file " + path + " is " + intruder.Kind
                                        + ", not a lock file; remove it to stream to the "
                                          "board.");
        EXPECT_FALSE(fs::exists(target)) << "nothing made through a link";
        // Frees the place for the next kind. For a symbolic link this removes the link itself and
        // does not follow it.
        fs::remove(path);
    }
    EXPECT_EQ(control::Calls(), std::vector<std::string>());
}

// Anyone may write the lock file: its holder line is shown escaped, and one
// with control characters is no program's name.
TEST(BoardLockPlace, HolderTextIsNeverSentRawToATerminal)
{
    // Returns the refusal's text for a given holder line. The lock taken inside is released on
    // return, so each call starts with the board free.
    const auto refusalWith = [](const std::string& holderLine) {
        const std::string path = BoardLock::PathOf(0);
        const BoardLock held = BoardLock::Take(0);
        {
            // Written after Take, in place of what the lock file held. The temporary stream closes
            // at the end of the statement, so the text is in the file before the second Take reads
            // it.
            std::ofstream(path, std::ios::trunc) << holderLine;
        }
        try {
            BoardLock::Take(0);
        } catch (const BoardInUse& inUse) {
            return std::string(inUse.what());
        }
        // Reached only if the second Take succeeds; the word matches none of the expected texts,
        // so the comparison fails.
        return std::string("taken");
    };
    // Control characters discard the whole line, the process number 1 included, and the holder
    // becomes "another process".
    EXPECT_EQ(refusalWith("1 \x1b]0;owned\a\x1b[2J\n"), "board 0 is in use by another process");
    EXPECT_EQ(refusalWith("77 ddsstream\n"), "board 0 is in use by ddsstream (process 77)");
    // Valid UTF-8 beyond ASCII is kept byte for byte.
    EXPECT_EQ(refusalWith("77 caf\xc3\xa9 \xe2\x80\xae\n"),
              "board 0 is in use by caf\xc3\xa9 \xe2\x80\xae (process 77)");
    // The byte FF cannot occur in UTF-8. It is written out as \xff, and the rest of the name and
    // the process number are kept.
    EXPECT_EQ(refusalWith("77 bad\xff\n"), "board 0 is in use by bad\\xff (process 77)");
}

} // namespace

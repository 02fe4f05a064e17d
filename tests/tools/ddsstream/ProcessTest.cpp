// SPDX-License-Identifier: MIT
// ddsstream and ddspattern as processes, on the recording test board: the
// signals that end a run (and a frame that never comes back at the stop),
// output that cannot be written, two programs on one board, and the
// metrics file as a collector reads it. The board's calls are read from the
// file each child logs them to.
#include "tests/tools/ddspattern/RunTool.h"
#include "tests/support/ChildProcess.h"
#include "MetricsText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

size_t Count(const std::vector<std::string>& lines, const std::string& line)
{
    return size_t(std::count(lines.begin(), lines.end(), line));
}

std::string Describe(int status)
{
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// A folder with a pattern file and the files of the children: their
// outputs, CSV logs and board call logs.
class ProcessFixture {
protected:
    TemporaryFolder Folder;
    const std::string Pattern = Folder.Write("DDS.txt", "0001\n0002\n0003\n");

    // The environment of a child on the recording board, logging its calls,
    // its board locks kept in the test's folder.
    std::vector<std::string> BoardEnvironment(const std::string& log) const
    {
        return {"LD_LIBRARY_PATH=" RECORDING_BOARD_DIR, "RECORDING_BOARD_LOG=" + log,
                "DDSGEN_LOCK_DIR=" + Folder.Path("")};
    }
};

// The calls after the run's DIO_StreamOpen: the whole stop sequence ends
// them with the clocks at 0 and the stream closed.
bool EndsWithTheStopSequence(const std::vector<std::string>& calls)
{
    return calls.size() >= 3 && calls[calls.size() - 2] == "DIO_StreamSetClocks(0, 0, 0)"
           && calls.back() == "DIO_StreamClose(0)";
}

// ---- signals ----

struct SignalCase {
    std::string Name;
    bool HoldFrame; // frame 5 never comes back
    std::vector<int> Signals;
    int Status;
    // The first signal comes again 50 ms later, as `timeout` sends it to the
    // program and then to its process group: still one request.
    bool Echo = false;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SignalTest : public ProcessFixture, public testing::TestWithParam<SignalCase> {};

TEST_P(SignalTest, EndsTheRunAsSaid)
{
    const SignalCase& c = GetParam();
    const std::string log = Folder.Path("calls.log");
    const std::string out = Folder.Path("out");
    const std::string err = Folder.Path("err");
    const std::string csv = Folder.Path("frames.csv");
    ChildProcess child(
        c.HoldFrame ? HUNG_STREAM_PROGRAM : DDSSTREAM_PROGRAM,
        {"--pattern", Pattern, "--clock", "40000", "--json", "--interval", "0.01", "--csv", csv},
        BoardEnvironment(log), Stream::ToFile(out), Stream::ToFile(err));
    if (c.HoldFrame) {
        // Frame 5 has reached the board and is held there.
        ASSERT_TRUE(WaitUntil(
            [&] { return Count(LinesOf(ReadFile(log)), "DIO_StreamFrame(0, 30720)") == 5; }, 10s));
    } else {
        // The start line and an interval line: the run is on.
        ASSERT_TRUE(WaitUntil([&] { return LinesOf(ReadFile(out)).size() >= 2; }, 10s));
    }
    const std::string waiting =
        "ddsstream: Waiting for the board to finish the frame in transfer...\n";
    const auto firstSignal = Clock::now();
    child.Signal(c.Signals.front());
    if (c.Echo) {
        std::this_thread::sleep_for(50ms);
        child.Signal(c.Signals.front());
    }
    if (c.Signals.size() > 1) {
        // The stop says, after 2 s, what it waits for; a further signal gives up.
        ASSERT_TRUE(WaitUntil([&] { return ReadFile(err) == waiting; }, 5s)) << ReadFile(err);
        const auto said = Clock::now() - firstSignal;
        EXPECT_GE(said, 1900ms);
        EXPECT_LT(said, 2600ms);
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(ReadFile(err), waiting) << "said once";
    }
    const auto lastSignal = Clock::now();
    for (size_t i = 1; i < c.Signals.size(); ++i)
        child.Signal(c.Signals[i]);
    const std::optional<int> status = child.Wait(10s);
    const auto ended = Clock::now() - lastSignal;
    ASSERT_TRUE(status.has_value()) << "still running 10 s after the last signal";
    ASSERT_EQ(Describe(*status), "exit " + std::to_string(c.Status)) << ReadFile(err);

    const std::vector<std::string> lines = LinesOf(ReadFile(out));
    ASSERT_GE(lines.size(), 2u);
    const json summary = json::parse(lines.back());
    EXPECT_EQ(summary["type"], "summary");
    const std::vector<std::string> csvLines = LinesOf(ReadFile(csv));
    ASSERT_GE(csvLines.size(), 1u);
    EXPECT_EQ(csvLines.size() - 1, summary["frames"].get<size_t>()) << "the CSV has every frame";
    const std::vector<std::string> calls = LinesOf(ReadFile(log));
    if (c.HoldFrame) {
        EXPECT_LT(ended, 1000ms) << "ended " << ended / 1ms << " ms after the second signal";
        EXPECT_EQ(summary["frames"], 4) << "the frames that came back";
        EXPECT_EQ(ReadFile(err), waiting
                                     + "ddsstream: the board did not finish the frame in "
                                       "transfer; ending without the rest of the stop sequence.\n");
        // Nothing reached the board after the held frame.
        EXPECT_EQ(calls.back(), "DIO_StreamFrame(0, 30720)");
        EXPECT_EQ(Count(calls, "DIO_StreamClose(0)"), 0u);
    } else {
        EXPECT_TRUE(EndsWithTheStopSequence(calls)) << calls.back();
        EXPECT_EQ(summary["frames"], Count(calls, "DIO_StreamFrame(0, 30720)"));
        EXPECT_EQ(ReadFile(err), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    testing::Values(SignalCase{"Sigint", false, {SIGINT}, 0},
                    SignalCase{"Sigterm", false, {SIGTERM}, 0},
                    SignalCase{"Sighup", false, {SIGHUP}, 0},
                    SignalCase{"HeldFrameSigintTwice", true, {SIGINT, SIGINT}, 6},
                    SignalCase{"HeldFrameSigtermThenSighup", true, {SIGTERM, SIGHUP}, 6},
                    SignalCase{"HeldFrameSighupThenSigterm", true, {SIGHUP, SIGTERM}, 6},
                    SignalCase{"HeldFrameEchoedSigintThenSigint", true, {SIGINT, SIGINT}, 6, true}),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.Name; });

// ---- output that cannot be written ----

struct WriteCase {
    std::string Name;
    bool Pattern;                  // ddspattern rather than ddsstream
    std::vector<std::string> Args; // "PATTERN", "CSV" and "FULL" stand for the files
    // A file with an empty path: one in the test's folder; "FULL": a full
    // device made there (as /dev/full).
    Stream Out;
    Stream Err;
    int Status;
    // On standard error, or on standard output when that is closed; "FULL"
    // stands for the device's path.
    std::string Said;
    // Streamed: the board was run and stopped in full; Listed: only asked for
    // its boards; Untouched: no driver call at all, and no CSV made.
    enum class Board { Streamed, Listed, Untouched } OnBoard;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.Name;
}

class WriteFailureTest : public ProcessFixture, public testing::TestWithParam<WriteCase> {};

TEST_P(WriteFailureTest, IsSaidAndFails)
{
    const WriteCase& c = GetParam();
    const std::string log = Folder.Path("calls.log");
    const std::string csv = Folder.Path("frames.csv");
    const std::string full = Folder.MakeDevice("full", TemporaryFolder::Device::Full);
    std::vector<std::string> args = c.Args;
    for (std::string& arg : args) {
        if (arg == "PATTERN")
            arg = Pattern;
        else if (arg == "CSV")
            arg = csv;
        else if (arg == "FULL")
            arg = full;
    }
    const bool needsFull =
        std::find(c.Args.begin(), c.Args.end(), "FULL") != c.Args.end() || c.Out.Path == "FULL";
    if (needsFull && full.empty())
        GTEST_SKIP() << "no device node can be made here (mknod needs root)";
    const auto place = [&](Stream stream, const char* name) {
        if (stream.Is == Stream::Kind::File && stream.Path.empty())
            stream.Path = Folder.Path(name);
        else if (stream.Path == "FULL")
            stream.Path = full;
        return stream;
    };
    const Stream out = place(c.Out, "out");
    const Stream err = place(c.Err, "err");
    ChildProcess child(c.Pattern ? DDSPATTERN_PROGRAM : DDSSTREAM_PROGRAM, args,
                       BoardEnvironment(log), out, err);
    const std::optional<int> status = child.Wait(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(Describe(*status), "exit " + std::to_string(c.Status));
    const Stream& said = err.Is == Stream::Kind::File ? err : out;
    std::string expected = c.Said;
    if (const size_t at = expected.find("FULL"); at != std::string::npos)
        expected.replace(at, 4, full);
    EXPECT_EQ(ReadFile(said.Path), expected);
    if (c.Pattern)
        return;
    const std::vector<std::string> calls = LinesOf(ReadFile(log));
    switch (c.OnBoard) {
    case WriteCase::Board::Streamed:
        EXPECT_EQ(Count(calls, "DIO_StreamOpen(0, 0)"), 1u);
        EXPECT_TRUE(EndsWithTheStopSequence(calls)) << ReadFile(log);
        break;
    case WriteCase::Board::Listed:
        EXPECT_EQ(calls, (std::vector<std::string>{"GetDevices()", "QueryDeviceInfo(0, 256)"}));
        break;
    case WriteCase::Board::Untouched:
        EXPECT_EQ(calls, std::vector<std::string>());
        EXPECT_FALSE(std::filesystem::exists(csv)) << "no file opened";
        break;
    }
}

const std::string NoSpace = "cannot write the output: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, WriteFailureTest,
    testing::Values(WriteCase{"StreamOutputFull",
                              false,
                              {"--pattern", "PATTERN", "--frames", "3"},
                              Stream::ToFile("FULL"),
                              Stream::ToFile(""),
                              5,
                              "ddsstream: " + NoSpace,
                              WriteCase::Board::Streamed},
                    WriteCase{"StreamCsvFull",
                              false,
                              {"--pattern", "PATTERN", "--frames", "3", "--quiet", "--csv", "FULL"},
                              Stream::ToFile(""),
                              Stream::ToFile(""),
                              5,
                              "ddsstream: cannot write FULL: No space left on device\n",
                              WriteCase::Board::Streamed},
                    WriteCase{"StreamReaderGone",
                              false,
                              {"--pattern", "PATTERN", "--json"},
                              Stream::ReaderGone(),
                              Stream::ToFile(""),
                              5,
                              "ddsstream: cannot write the output: Broken pipe\n",
                              WriteCase::Board::Streamed},
                    WriteCase{"StreamOutputClosed",
                              false,
                              {"--pattern", "PATTERN", "--frames", "3", "--csv", "CSV"},
                              Stream::Closed(),
                              Stream::ToFile(""),
                              5,
                              "ddsstream: standard output is closed.\n",
                              WriteCase::Board::Untouched},
                    WriteCase{"StreamErrorClosed",
                              false,
                              {"--pattern", "PATTERN", "--frames", "3", "--csv", "CSV"},
                              Stream::ToFile(""),
                              Stream::Closed(),
                              5,
                              "ddsstream: standard error is closed.\n",
                              WriteCase::Board::Untouched},
                    WriteCase{"StreamListFull",
                              false,
                              {"--list"},
                              Stream::ToFile("FULL"),
                              Stream::ToFile(""),
                              5,
                              "ddsstream: " + NoSpace,
                              WriteCase::Board::Listed},
                    WriteCase{"PatternCheckFull",
                              true,
                              {"check", "PATTERN"},
                              Stream::ToFile("FULL"),
                              Stream::ToFile(""),
                              1,
                              "ddspattern: " + NoSpace,
                              WriteCase::Board::Untouched},
                    WriteCase{"PatternExpandFull",
                              true,
                              {"expand", "PATTERN"},
                              Stream::ToFile("FULL"),
                              Stream::ToFile(""),
                              1,
                              "ddspattern: " + NoSpace,
                              WriteCase::Board::Untouched},
                    WriteCase{"PatternOutputClosed",
                              true,
                              {"expand", "--raw", "PATTERN"},
                              Stream::Closed(),
                              Stream::ToFile(""),
                              1,
                              "ddspattern: standard output is closed.\n",
                              WriteCase::Board::Untouched}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.Name; });

// ---- two programs on one board ----

struct LockCase {
    std::string Name;
    bool HolderIsStream; // ddsstream on board 0, or BoardLockHolder on HolderBoard
    int HolderBoard;
    bool KillHolder;        // kill -9 before the second run
    int Status;             // of the second run, ddsstream --device 0
    std::string HolderName; // named in the refusal
};

void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BoardLockTest : public ProcessFixture, public testing::TestWithParam<LockCase> {};

TEST_P(BoardLockTest, SecondRunOnTheBoardIsRefused)
{
    const LockCase& c = GetParam();
    const std::string holderOut = Folder.Path("holder.out");
    std::optional<ChildProcess> holder;
    if (c.HolderIsStream) {
        holder.emplace(DDSSTREAM_PROGRAM, std::vector<std::string>{"--pattern", Pattern, "--json"},
                       BoardEnvironment(Folder.Path("holder.log")), Stream::ToFile(holderOut),
                       Stream::ToFile(Folder.Path("holder.err")));
        // Streaming: the lock is taken.
        ASSERT_TRUE(WaitUntil([&] { return LinesOf(ReadFile(holderOut)).size() >= 2; }, 10s));
    } else {
        holder.emplace(BOARD_LOCK_HOLDER, std::vector<std::string>{std::to_string(c.HolderBoard)},
                       BoardEnvironment(Folder.Path("holder.log")), Stream::ToFile(holderOut),
                       Stream::ToFile(Folder.Path("holder.err")));
        ASSERT_TRUE(WaitUntil([&] { return ReadFile(holderOut) == "held\n"; }, 10s));
    }
    if (c.KillHolder) {
        holder->Signal(SIGKILL);
        ASSERT_TRUE(holder->Wait(5s).has_value());
    }

    const std::string log = Folder.Path("calls.log");
    const std::string err = Folder.Path("err");
    ChildProcess second(
        DDSSTREAM_PROGRAM, {"--pattern", Pattern, "--device", "0", "--frames", "2", "--quiet"},
        BoardEnvironment(log), Stream::ToFile(Folder.Path("out")), Stream::ToFile(err));
    const std::optional<int> status = second.Wait(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(Describe(*status), "exit " + std::to_string(c.Status)) << ReadFile(err);
    const std::vector<std::string> calls = LinesOf(ReadFile(log));
    if (c.Status == 4) {
        EXPECT_EQ(ReadFile(err), "ddsstream: board 0 is in use by " + c.HolderName + " (process "
                                     + std::to_string(holder->Pid()) + ").\n");
        EXPECT_EQ(Count(calls, "DIO_StreamOpen(0, 0)"), 0u) << "the board was not touched";
    } else {
        EXPECT_EQ(ReadFile(err), "");
        EXPECT_TRUE(EndsWithTheStopSequence(calls));
    }
    if (c.HolderIsStream && !c.KillHolder) {
        // The holder's run went on, and stops as usual.
        holder->Signal(SIGINT);
        const std::optional<int> held = holder->Wait(10s);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(Describe(*held), "exit 0");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locks, BoardLockTest,
    testing::Values(LockCase{"SecondStreamRefused", true, 0, false, 4, "ddsstream"},
                    LockCase{"HelperHoldingRefuses", false, 0, false, 4, "BoardLockHolder"},
                    LockCase{"ReleasedWhenTheHolderIsKilled", true, 0, true, 0, ""},
                    LockCase{"OtherBoardDoesNotBlock", false, 1, false, 0, ""}),
    [](const testing::TestParamInfo<LockCase>& info) { return info.param.Name; });

// ---- the metrics file ----

class MetricsFileTest : public ProcessFixture, public testing::Test {};

// The folder's files other than the pattern and the children's outputs:
// the metrics file, and no temporary left behind.
std::vector<std::string> OtherFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "DDS.txt" && name != "out" && name != "err" && name != "calls.log"
            && !name.starts_with("ddsgen-board-"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(MetricsFileTest, AReaderAlwaysFindsItWhole)
{
    const std::string metrics = Folder.Path("ddsgen.prom");
    const std::string out = Folder.Path("out");
    const std::string err = Folder.Path("err");
    // Quiet: no interval line, the metrics still follow the interval.
    ChildProcess child(DDSSTREAM_PROGRAM,
                       {"--pattern", Pattern, "--json", "--quiet", "--interval", "0.01",
                        "--seconds", "1", "--metrics", metrics},
                       BoardEnvironment(Folder.Path("calls.log")), Stream::ToFile(out),
                       Stream::ToFile(err));
    size_t reads = 0;
    std::set<std::string> frameCounts;
    std::optional<int> status;
    while (!(status = child.Wait(0ms))) {
        const std::string text = ReadFile(metrics);
        // Empty only before the first write: a file emptied to be
        // written again in place would show so between two writes.
        if (text.empty() && reads == 0)
            continue;
        ++reads;
        ASSERT_TRUE(WholeMetrics(text)) << "read " << reads << ":\n" << text;
        std::map<std::string, std::string> samples = MetricsSamples(text);
        frameCounts.insert(samples["ddsgen_frames_total{" + RecordingLabels + "}"]);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(Describe(*status), "exit 0") << ReadFile(err);
    EXPECT_EQ(ReadFile(err), "");
    EXPECT_GE(reads, 50u);
    // The interval's rewrites were seen as the run went on.
    EXPECT_GE(frameCounts.size(), 5u);
    const json summary = json::parse(LinesOf(ReadFile(out)).back());
    std::map<std::string, std::string> last = MetricsSamples(ReadFile(metrics));
    EXPECT_EQ(last["ddsgen_frames_total{" + RecordingLabels + "}"], summary["frames"].dump());
    EXPECT_EQ(last["ddsgen_run_running{" + RecordingLabels + "}"], "0");
    EXPECT_EQ(OtherFiles(Folder.Path("")), std::vector<std::string>{"ddsgen.prom"});
}

// A board that gives no frame back (frame 5 held) ends no period: the file
// is still rewritten at every interval, with the frames that came back and
// words per second 0, and the interval lines stay as they were (none).
TEST_F(MetricsFileTest, AStallIsRewrittenAtEveryInterval)
{
    const std::string metrics = Folder.Path("ddsgen.prom");
    const std::string out = Folder.Path("out");
    const std::string err = Folder.Path("err");
    const std::string log = Folder.Path("calls.log");
    ChildProcess child(HUNG_STREAM_PROGRAM,
                       {"--pattern", Pattern, "--clock", "40000", "--json", "--interval", "0.1",
                        "--metrics", metrics},
                       BoardEnvironment(log), Stream::ToFile(out), Stream::ToFile(err));
    ASSERT_TRUE(WaitUntil(
        [&] { return Count(LinesOf(ReadFile(log)), "DIO_StreamFrame(0, 30720)") == 5; }, 10s));
    const std::string series = "{board=\"Recording board\",board_index=\"0\",clock_khz=\"40000\"}";
    const auto stalled = [&] {
        std::map<std::string, std::string> samples = MetricsSamples(ReadFile(metrics));
        return samples["ddsgen_frames_total" + series] == "4"
               && samples["ddsgen_words_per_second" + series] == "0"
               && samples["ddsgen_run_running" + series] == "1";
    };
    ASSERT_TRUE(WaitUntil(stalled, 2s)) << ReadFile(metrics);
    // Rewritten at every interval through the stall, whole each time.
    std::set<std::filesystem::file_time_type> writes;
    for (int i = 0; i < 6; ++i) {
        writes.insert(std::filesystem::last_write_time(metrics));
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GE(writes.size(), 3u);
    EXPECT_TRUE(stalled()) << ReadFile(metrics);
    EXPECT_TRUE(WholeMetrics(ReadFile(metrics)));
    EXPECT_EQ(PromtoolCheck(metrics), 0);
    // The report has its start line and no interval line: no period ended.
    const std::vector<std::string> lines = LinesOf(ReadFile(out));
    ASSERT_EQ(lines.size(), 1u) << ReadFile(out);
    EXPECT_EQ(json::parse(lines.front())["type"], "start");
    // Ended as a user does, by two signals.
    child.Signal(SIGINT);
    ASSERT_TRUE(WaitUntil([&] { return !ReadFile(err).empty(); }, 5s));
    child.Signal(SIGINT);
    const std::optional<int> status = child.Wait(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(Describe(*status), "exit 6");
}

// A rewrite that fails (here: a folder put in the file's place) is said
// once; the board goes on to the run's end, which says the loss in its
// exit status.
TEST_F(MetricsFileTest, ALostRewriteIsSaidOnceAndTheRunGoesOn)
{
    const std::string metrics = Folder.Path("ddsgen.prom");
    const std::string out = Folder.Path("out");
    const std::string err = Folder.Path("err");
    const std::string log = Folder.Path("calls.log");
    ChildProcess child(DDSSTREAM_PROGRAM,
                       {"--pattern", Pattern, "--json", "--quiet", "--interval", "0.01",
                        "--seconds", "1", "--metrics", metrics},
                       BoardEnvironment(log), Stream::ToFile(out), Stream::ToFile(err));
    // The run is on: frames sent, and the file says it goes on.
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::map<std::string, std::string> samples = MetricsSamples(ReadFile(metrics));
            return samples["ddsgen_run_running{" + RecordingLabels + "}"] == "1"
                   && samples["ddsgen_frames_total{" + RecordingLabels + "}"] != "0";
        },
        10s));
    // A rewrite may put a file back between the two steps: once the folder
    // is there, no rename can replace it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::error_code error;
            std::filesystem::remove(metrics, error);
            return std::filesystem::create_directory(metrics, error);
        },
        5s));
    const std::optional<int> status = child.Wait(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(Describe(*status), "exit 5");
    EXPECT_EQ(ReadFile(err), "ddsstream: cannot write " + metrics
                                 + ": Is a directory; the run goes on and tries again at the "
                                   "next interval.\n");
    const json summary = json::parse(LinesOf(ReadFile(out)).back());
    EXPECT_EQ(summary["type"], "summary");
    EXPECT_GE(summary["seconds"].get<double>(), 1.0) << "the run went on to its end";
    EXPECT_TRUE(EndsWithTheStopSequence(LinesOf(ReadFile(log)))) << ReadFile(log);
    EXPECT_EQ(OtherFiles(Folder.Path("")), std::vector<std::string>{"ddsgen.prom"});
}

} // namespace

namespace {

// ---- a file written whole, and a signal during the write ----

// A signal that ends ddspattern while it writes a long export takes the
// temporary with it: the old file stays, and nothing else is left.
TEST(WholeFileSignalTest, TakesTheTemporaryAlong)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const TemporaryFolder folder;
        // The longest table, as CSV: minutes of writing.
        const std::string pattern = folder.Write("DDS.txt", "FFFFx$3FFFFFFF\n");
        const std::string output = folder.Write("out.csv", "old");
        ChildProcess child(DDSPATTERN_PROGRAM, {"export", pattern, "-o", output}, {},
                           Stream::ToFile(folder.Path("stdout")),
                           Stream::ToFile(folder.Path("stderr")));
        const auto temporaries = [&] {
            size_t count = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder.Folder()))
                count += entry.path().filename().string().starts_with("out.csv.") ? 1 : 0;
            return count;
        };
        ASSERT_TRUE(WaitUntil([&] { return temporaries() == 1; }, 10s));
        child.Signal(signal);
        const std::optional<int> status = child.Wait(10s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(Describe(*status), "killed by signal " + std::to_string(signal));
        EXPECT_EQ(temporaries(), 0u);
        EXPECT_EQ(ReadFile(output), "old");
    }
}

} // namespace

namespace {

// ---- a played input that is not there ----

// Standard input closed: nothing can be played, and the run says so and
// fails before it touches the board, as a closed standard output does.
TEST(PlayClosedInputTest, IsSaidAndFails)
{
    const TemporaryFolder folder;
    const std::string log = folder.Path("calls.log");
    ChildProcess child("/bin/sh",
                       {"-c", std::string("exec '") + DDSSTREAM_PROGRAM + "' --play - <&-"},
                       {"LD_LIBRARY_PATH=" RECORDING_BOARD_DIR, "RECORDING_BOARD_LOG=" + log,
                        "DDSGEN_LOCK_DIR=" + folder.Path("")},
                       Stream::ToFile(folder.Path("out")), Stream::ToFile(folder.Path("err")));
    const std::optional<int> status = child.Wait(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(Describe(*status), "exit 3");
    EXPECT_EQ(ReadFile(folder.Path("err")),
              "ddsstream: standard input is closed: there is nothing to play.\n");
    EXPECT_EQ(ReadFile(log), "");
}

} // namespace

namespace {

// ---- what Qt says ----

// Qt's own warnings while ddspattern draws (no session: no runtime folder)
// come after the program's name, like every line the program writes.
TEST(PreviewQtMessageTest, ComesAfterTheProgramsName)
{
    const TemporaryFolder folder;
    const std::string pattern = folder.Write("DDS.txt", "0001\n0002\n");
    ChildProcess child(DDSPATTERN_PROGRAM, {"preview", pattern, "-o", folder.Path("out.png")},
                       {"XDG_RUNTIME_DIR=", "TMPDIR=" + folder.Path("")},
                       Stream::ToFile(folder.Path("out")), Stream::ToFile(folder.Path("err")));
    const std::optional<int> status = child.Wait(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(Describe(*status), "exit 0");
    const std::vector<std::string> lines = LinesOf(ReadFile(folder.Path("err")));
    EXPECT_FALSE(lines.empty()) << "Qt says the runtime folder is missing";
    for (const std::string& line : lines)
        EXPECT_TRUE(line.starts_with("ddspattern: ")) << line;
}

} // namespace

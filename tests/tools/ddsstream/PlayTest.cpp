// SPDX-License-Identifier: MIT
// ddsstream --play on the recording test board, in-process: every frame is
// the input's words in order (a hash per frame and its word count), for
// lengths around a frame, --loop, a limit, a pipe whose writer ends early
// or is slow, an odd last byte, a read that fails and a signal while the
// input is silent; the run always ends with the whole stop sequence.
#include "tests/tools/ddspattern/RunTool.h"
#include "RunStream.h"
#include "tests/support/ChildProcess.h"
#include "tests/recording_board/RecordingBoardControl.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

namespace control = RecordingBoardControl;
using nlohmann::json;

constexpr size_t Frame = 30720;

uint64_t Hash(const uint16_t* words, size_t count)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        hash = (hash ^ (words[i] & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (words[i] >> 8)) * 1099511628211ull;
    }
    return hash;
}

struct SentFrame {
    uint64_t Hash = 0;
    uint32_t Words = 0;
    bool operator==(const SentFrame&) const = default;
};

void PrintTo(const SentFrame& frame, std::ostream* os)
{
    *os << frame.Words << " words, hash " << std::hex << frame.Hash << std::dec;
}

// The frames the input should make: its words cut in frames of 30720, the
// last with what is left.
std::vector<SentFrame> Expected(const std::vector<uint16_t>& words, size_t frames = SIZE_MAX)
{
    std::vector<SentFrame> expected;
    for (size_t at = 0; at < words.size() && expected.size() < frames; at += Frame) {
        const size_t count = std::min(Frame, words.size() - at);
        expected.push_back({Hash(words.data() + at, count), uint32_t(count)});
    }
    return expected;
}

// Words that differ from frame to frame and within each.
std::vector<uint16_t> Words(size_t count, uint32_t seed = 1)
{
    std::vector<uint16_t> words(count);
    uint32_t state = seed;
    for (uint16_t& word : words) {
        state = state * 1664525u + 1013904223u;
        word = uint16_t(state >> 16);
    }
    return words;
}

std::string Bytes(const std::vector<uint16_t>& words)
{
    std::string bytes;
    for (const uint16_t word : words) {
        bytes += char(word & 0xFF);
        bytes += char(word >> 8);
    }
    return bytes;
}

// Every frame the board is given, as it is given.
class FrameRecorder {
public:
    FrameRecorder()
        : hook_([this](uint32_t, const uint16_t* words, uint32_t count) {
              std::lock_guard guard(lock_);
              frames_.push_back({Hash(words, count), count});
          })
    {
    }
    std::vector<SentFrame> Frames() const
    {
        std::lock_guard guard(lock_);
        return frames_;
    }

private:
    mutable std::mutex lock_;
    std::vector<SentFrame> frames_;
    control::ScopedFrameHook hook_;
};

json Summary(const std::string& out)
{
    std::istringstream in(out);
    json last;
    for (std::string line; std::getline(in, line);)
        last = json::parse(line);
    return last;
}

json Start(const std::string& out)
{
    return json::parse(out.substr(0, out.find('\n')));
}

bool EndsWithTheStopSequence(const std::vector<std::string>& calls)
{
    return calls.size() >= 2 && calls[calls.size() - 2] == "DIO_StreamSetClocks(0, 0, 0)"
           && calls.back() == "DIO_StreamClose(0)";
}

// A FIFO in the folder, fed by a thread; the thread blocks the stop
// signals, which only the run may take.
class FifoWriter {
public:
    using Body = std::function<void(int fd)>;
    FifoWriter(const std::string& path, Body body) : path_(path)
    {
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        thread_ = std::thread([this, body] {
            sigset_t stops;
            sigemptyset(&stops);
            sigaddset(&stops, SIGINT);
            pthread_sigmask(SIG_BLOCK, &stops, nullptr);
            const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            body(fd);
            close(fd);
        });
    }
    ~FifoWriter() { thread_.join(); }

private:
    std::string path_;
    std::thread thread_;
};

void WriteAll(int fd, const std::string& bytes, size_t from, size_t count)
{
    while (count > 0) {
        const ssize_t written = write(fd, bytes.data() + from, count);
        if (written <= 0)
            return;
        from += size_t(written);
        count -= size_t(written);
    }
}

class PlayRun : public testing::Test {
protected:
    void SetUp() override { control::Reset(); }
    TemporaryFolder Folder;
};

struct LengthCase {
    const char* Name;
    size_t Words;
    uint64_t Loop;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PlayLengthTest : public PlayRun, public testing::WithParamInterface<LengthCase> {};

TEST_P(PlayLengthTest, EveryWordOnceInOrderTheLastFrameWithWhatIsLeft)
{
    const LengthCase& c = GetParam();
    const std::vector<uint16_t> words = Words(c.Words);
    const std::string file = Folder.Write("in.raw", Bytes(words));
    std::vector<uint16_t> played;
    for (uint64_t pass = 0; pass < c.Loop; ++pass)
        played.insert(played.end(), words.begin(), words.end());
    const FrameRecorder recorder;
    std::vector<std::string> args = {"--play", file, "--clock", "40000", "--json"};
    if (c.Loop != 1)
        args.insert(args.end(), {"--loop", std::to_string(c.Loop)});

    const RunResult run = RunStream(args);

    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::vector<SentFrame> expected = Expected(played);
    EXPECT_EQ(recorder.Frames(), expected);
    const json summary = Summary(run.Out);
    EXPECT_EQ(summary["frames"], expected.size());
    EXPECT_EQ(summary["words"], played.size());
    EXPECT_EQ(summary["short"], 0);
    EXPECT_TRUE(summary.contains("fill_queue_empty")) << run.Out;
    const json start = Start(run.Out);
    EXPECT_EQ(start["input"], file);
    EXPECT_EQ(start["input_bytes"], c.Words * 2);
    EXPECT_FALSE(start.contains("pattern"));
    // The whole frames in one line of the log, the last with its own count.
    std::vector<std::string> calls = {
        "GetDevices()", "QueryDeviceInfo(0, 256)", "DIO_StreamOpen(0, 0)",
        "DIO_ConfigureEx(0, 04, FFFFFFFF, 01)", "DIO_StreamSetClocks(0, 40000000, 40000000)"};
    if (played.size() >= Frame)
        calls.push_back("DIO_StreamFrame(0, 30720) x" + std::to_string(played.size() / Frame));
    if (played.size() % Frame != 0)
        calls.push_back("DIO_StreamFrame(0, " + std::to_string(played.size() % Frame) + ") x1");
    calls.insert(calls.end(), {"DIO_StreamSetClocks(0, 0, 0)", "DIO_StreamClose(0)"});
    EXPECT_EQ(control::Calls(), calls);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PlayLengthTest,
                         testing::Values(LengthCase{"OneWord", 1, 1},
                                         LengthCase{"OneShort", Frame - 1, 1},
                                         LengthCase{"OneFrame", Frame, 1},
                                         LengthCase{"OneOver", Frame + 1, 1},
                                         LengthCase{"ThreeAndFive", 3 * Frame + 5, 1},
                                         LengthCase{"LoopThree", Frame / 2 + 3, 3},
                                         LengthCase{"LoopFrames", 2 * Frame, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

// An input without a word plays nothing and says so: a file is refused
// before the board is touched (also looped, however often), a pipe that
// ends without a word after the run.
TEST_F(PlayRun, InputWithoutAWordPlaysNothingAndSaysSo)
{
    for (const auto& [bytes, loop] : std::vector<std::pair<std::string, std::string>>{
             {"", "1"}, {"\x7F", "1"}, {"", "9223372036854775807"}, {"\x7F", "100000000"}}) {
        control::Reset();
        const std::string file = Folder.Write("in.raw", bytes);
        const RunResult run = RunStream({"--play", file, "--loop", loop, "--json", "-q"});
        EXPECT_EQ(run.Status, 3);
        EXPECT_EQ(run.Err, "ddsstream: " + file + " holds no word (" + std::to_string(bytes.size())
                               + (bytes.size() == 1 ? " byte" : " bytes")
                               + "): there is nothing to play.\n");
        EXPECT_EQ(control::Calls(), std::vector<std::string>());
    }
    control::Reset();
    const std::string fifo = Folder.Path("in.fifo");
    RunResult run;
    {
        const FifoWriter writer(fifo, [](int) {});
        run = RunStream({"--play", fifo, "--json", "-q"});
    }
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err, "ddsstream: " + fifo + " gave no word: nothing was played.\n");
    EXPECT_EQ(Summary(run.Out)["frames"], 0) << run.Out;
    EXPECT_TRUE(EndsWithTheStopSequence(control::Calls()));
}

TEST_F(PlayRun, FramesLimitEndsALongInput)
{
    const std::vector<uint16_t> words = Words(10 * Frame + 7);
    const std::string file = Folder.Write("in.raw", Bytes(words));
    const FrameRecorder recorder;
    const RunResult run = RunStream({"--play", file, "--frames", "2", "--json", "-q"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(recorder.Frames(), Expected(words, 2));
    EXPECT_EQ(Summary(run.Out)["frames"], 2);
    EXPECT_TRUE(EndsWithTheStopSequence(control::Calls()));
}

TEST_F(PlayRun, OddLastByteIsNotSentAndSaidAfterTheRun)
{
    const std::vector<uint16_t> words = Words(Frame + 1);
    const std::string file = Folder.Write("in.raw", Bytes(words) + "\x7F");
    const FrameRecorder recorder;
    const RunResult run = RunStream({"--play", file, "--json", "-q"});
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err, "ddsstream: " + file + ": ends in an odd byte, which was not sent.\n");
    EXPECT_EQ(recorder.Frames(), Expected(words));
    EXPECT_EQ(Summary(run.Out)["words"], Frame + 1) << run.Out;
    EXPECT_TRUE(EndsWithTheStopSequence(control::Calls()));
}

TEST_F(PlayRun, ReadErrorStopsTheBoardThenExitsThree)
{
    // A folder opens, but every read of it fails (EISDIR).
    const std::string folder = Folder.Path("");
    const RunResult run = RunStream({"--play", folder, "--json", "-q"});
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err, "ddsstream: " + folder + ": " + std::strerror(EISDIR) + "\n");
    EXPECT_EQ(Summary(run.Out)["frames"], 0) << run.Out;
    const std::vector<std::string> calls = control::Calls();
    EXPECT_TRUE(EndsWithTheStopSequence(calls)) << testing::PrintToString(calls);
}

TEST_F(PlayRun, PipeWhoseWriterClosesEarlyEndsWithItsLastWords)
{
    const std::vector<uint16_t> words = Words(2 * Frame + Frame / 2);
    const std::string bytes = Bytes(words);
    const std::string fifo = Folder.Path("in.fifo");
    const FrameRecorder recorder;
    RunResult run;
    {
        const FifoWriter writer(fifo, [&](int fd) { WriteAll(fd, bytes, 0, bytes.size()); });
        run = RunStream({"--play", fifo, "--json", "-q"});
    }
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(recorder.Frames(), Expected(words));
    EXPECT_TRUE(Start(run.Out)["input_bytes"].is_null()) << run.Out;
    EXPECT_TRUE(EndsWithTheStopSequence(control::Calls()));
}

TEST_F(PlayRun, SlowWriterLosesNothingAndTheEmptyFillQueueShows)
{
    // More frames than the fill queue holds, then a frame at a time with a
    // pause: the stream waits for the input.
    const std::vector<uint16_t> words = Words(45 * Frame + 11, 7);
    const std::string bytes = Bytes(words);
    const std::string fifo = Folder.Path("in.fifo");
    const FrameRecorder recorder;
    RunResult run;
    {
        const FifoWriter writer(fifo, [&](int fd) {
            const size_t chunk = Frame * 2;
            for (size_t at = 0; at < bytes.size(); at += chunk) {
                WriteAll(fd, bytes, at, std::min(chunk, bytes.size() - at));
                if (at >= 32 * chunk)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        run = RunStream({"--play", fifo, "--json", "-q"});
    }
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(recorder.Frames(), Expected(words));
    const json summary = Summary(run.Out);
    EXPECT_GT(summary["fill_queue_empty"].get<uint64_t>(), 0u) << run.Out;
}

class SilentInputTest : public PlayRun, public testing::WithParamInterface<size_t> {};

TEST_P(SilentInputTest, SignalEndsTheRunWithTheStopSequence)
{
    // The writer sends some frames and then nothing, the pipe kept open
    // until the run is over: the signal comes before the fill queue was
    // full (the stream not yet started) or after (the stream waiting).
    const size_t frames = GetParam();
    const std::vector<uint16_t> words = Words(frames * Frame, 3);
    const std::string bytes = Bytes(words);
    const std::string fifo = Folder.Path("in.fifo");
    const FrameRecorder recorder;
    std::atomic<bool> runOver{false};
    bool closedAfterRun = false;
    RunResult run;
    {
        const FifoWriter writer(fifo, [&](int fd) {
            WriteAll(fd, bytes, 0, bytes.size());
            const auto sent = [&] { return recorder.Frames().size(); };
            // The stream has taken all it could get, or has not started.
            WaitUntil([&] { return sent() == (frames < 30 ? 0 : frames); }, 10s);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kill(getpid(), SIGINT);
            closedAfterRun = WaitUntil([&] { return runOver.load(); }, 10s);
        });
        run = RunStream({"--play", fifo, "--json", "-q"});
        runOver = true;
    }
    EXPECT_TRUE(closedAfterRun);
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::vector<SentFrame> sent = recorder.Frames();
    EXPECT_EQ(sent, Expected(words, frames < 30 ? 0 : frames));
    EXPECT_EQ(Summary(run.Out)["frames"], sent.size()) << run.Out;
    EXPECT_TRUE(EndsWithTheStopSequence(control::Calls()))
        << testing::PrintToString(control::Calls());
}

INSTANTIATE_TEST_SUITE_P(Frames, SilentInputTest, testing::Values(size_t{3}, size_t{35}));

} // namespace

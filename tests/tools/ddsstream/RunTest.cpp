// SPDX-License-Identifier: MIT
// ddsstream's runs on the recording test board, in-process: the call
// sequence and the frames' contents, the frame each limit ends on, failed
// and short frames in the summary and the exit status, a SIGINT mid-run,
// the interval objects and CSV lines against the summary, and the metrics
// file's final figures against it too.
#include "tests/tools/ddspattern/RunTool.h"
#include "FrameHooks.h"
#include "MetricsText.h"
#include "PipelineDriver.h"
#include "RunStream.h"
#include "run/RunStatistics.h"
#include "tests/recording_board/RecordingBoardControl.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <cstdio>
#include <signal.h>
#include <sstream>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

namespace control = RecordingBoardControl;
using nlohmann::json;
using Calls = std::vector<std::string>;

// The JSON lines of a run's output.
std::vector<json> Lines(const std::string& out)
{
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

std::string PatternFile(const TemporaryFolder& folder, const std::vector<uint16_t>& words)
{
    std::string text;
    for (const uint16_t word : words) {
        char line[8];
        std::snprintf(line, sizeof line, "%04X\n", unsigned{word});
        text += line;
    }
    return folder.Write("DDS.txt", text);
}

class DdsStreamRun : public testing::Test {
protected:
    void SetUp() override { control::Reset(); }

    TemporaryFolder Folder;
    const std::vector<uint16_t> Pattern = NumberedPattern(7);
    const std::string File = PatternFile(Folder, Pattern);
};

TEST_F(DdsStreamRun, ThirtyFiveFramesAsTheWindowSendsThem)
{
    const FrameChecker checker(Pattern);
    const RunResult run = RunStream({"--pattern", File, "--clock", "40000", "--frames", "35"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(control::Calls(),
              (Calls{"GetDevices()", "QueryDeviceInfo(0, 256)", "DIO_StreamOpen(0, 0)",
                     "DIO_ConfigureEx(0, 04, FFFFFFFF, 01)",
                     "DIO_StreamSetClocks(0, 40000000, 40000000)", "DIO_StreamFrame(0, 30720) x35",
                     "DIO_StreamSetClocks(0, 0, 0)", "DIO_StreamClose(0)"}));
    EXPECT_EQ(checker.FramesSeen(), 35u);
    EXPECT_EQ(checker.BadFrames(), 0u) << checker.FirstMismatch();
    EXPECT_TRUE(run.Out.starts_with("Board 0: Recording board[1234] at 40000 kHz, pattern " + File
                                    + " (7 words), a line every 1s\n"))
        << run.Out;
    EXPECT_NE(run.Out.find("\nFrames:          35\nWords:           1 075 200\n"),
              std::string::npos)
        << run.Out;
}

// The recording board takes every frame at once, as a board's buffer takes
// a short run's: the summary notes a rate above the clock, in both forms.
TEST_F(DdsStreamRun, RateAboveTheClockIsNotedInTheSummary)
{
    const RunResult text = RunStream({"--pattern", File, "--clock", "1", "--frames", "3", "-q"});
    EXPECT_EQ(text.Status, 0) << text.Err;
    EXPECT_NE(text.Out.find("\nNote:            the rate is above the 1 kHz clock"),
              std::string::npos)
        << text.Out;
    const RunResult json = RunStream({"--pattern", File, "--clock", "1", "--frames", "3", "-J"});
    EXPECT_NE(json.Out.find(",\"rate_above_clock\":true}"), std::string::npos) << json.Out;
    const RunResult external = RunStream({"--pattern", File, "--frames", "3", "-q"});
    EXPECT_EQ(external.Out.find("Note:"), std::string::npos) << external.Out;
}

TEST_F(DdsStreamRun, ExternalClockByDefault)
{
    ASSERT_EQ(RunStream({"--pattern", File, "--frames", "1", "--quiet"}).Status, 0);
    const Calls calls = control::Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[4], "DIO_StreamSetClocks(0, 0, 0)");
}

struct LimitCase {
    std::string Name;
    std::vector<std::string> Limit;
    uint32_t Bytes; // every frame's byte count
    uint64_t Frames;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.Name;
}

class LimitTest : public testing::TestWithParam<LimitCase> {
protected:
    void SetUp() override { control::Reset(); }
};

TEST_P(LimitTest, EndsOnTheRightFrame)
{
    const LimitCase& c = GetParam();
    TemporaryFolder folder;
    const std::string file = PatternFile(folder, {0x1234});
    control::SetFrameAnswer(0, 0, c.Bytes);
    std::vector<std::string> args{"--pattern", file, "--json", "--quiet"};
    args.insert(args.end(), c.Limit.begin(), c.Limit.end());
    const RunResult run = RunStream(args);
    EXPECT_EQ(control::FrameCount(), c.Frames);
    const std::vector<json> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2u) << run.Out;
    EXPECT_EQ(lines[1]["frames"], c.Frames);
    EXPECT_EQ(lines[1]["words"], c.Frames * (c.Bytes / 2));
    EXPECT_EQ(run.Status, c.Bytes == 61440 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LimitTest,
    testing::Values(LimitCase{"Frames3", {"--frames", "3"}, 61440, 3},
                    LimitCase{"WordsOne", {"--words", "1"}, 61440, 1},
                    LimitCase{"WordsOneFrame", {"--words", "30720"}, 61440, 1},
                    LimitCase{"WordsOneMore", {"--words", "30721"}, 61440, 2},
                    LimitCase{"Words1048576", {"--words", "1048576"}, 61440, 35},
                    LimitCase{"OneMt", {"--1mt"}, 61440, 35},
                    // 20000 words a frame: 52 make 1040000, 53 make 1060000.
                    LimitCase{"Words1048576Short", {"--words", "1048576"}, 40000, 53},
                    LimitCase{"OneMtShort", {"--1mt"}, 40000, 53}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.Name; });

TEST_F(DdsStreamRun, FailedAndShortFramesCountedAndExitOne)
{
    control::SetFrameAnswer(3, 1008, 61440);
    control::SetFrameAnswer(5, 0, 40000);
    control::SetFrameAnswer(6, 1007, 61440);
    const RunResult run = RunStream({"--pattern", File, "--frames", "8", "--json"});
    EXPECT_EQ(run.Status, 1);
    const json summary = Lines(run.Out).back();
    EXPECT_EQ(summary["type"], "summary");
    EXPECT_EQ(summary["frames"], 8);
    EXPECT_EQ(summary["words"], 7 * 30720 + 20000);
    EXPECT_EQ(summary["failed"], 2);
    EXPECT_EQ(summary["short"], 1);
    EXPECT_EQ(summary["statuses"], json::parse(R"({"1007":1,"1008":1,"4220000":1})"));
}

TEST_F(DdsStreamRun, InterruptStopsTheBoardAndSummarisesEveryFrame)
{
    // From the tenth frame on, every frame signals, the ones sent during
    // the stop sequence included: the second signal must not cut it short.
    const control::ScopedFrameHook interrupt([](uint32_t frame, const uint16_t*, uint32_t) {
        if (frame >= 10)
            kill(getpid(), frame % 2 == 0 ? SIGINT : SIGTERM);
    });
    const RunResult run = RunStream({"--pattern", File, "--json", "--quiet"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const uint32_t sent = control::FrameCount();
    EXPECT_GE(sent, 10u);
    const Calls calls = control::Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], "DIO_StreamFrame(0, 30720) x" + std::to_string(sent));
    EXPECT_EQ(calls[calls.size() - 2], "DIO_StreamSetClocks(0, 0, 0)");
    EXPECT_EQ(calls.back(), "DIO_StreamClose(0)");
    const json summary = Lines(run.Out).back();
    EXPECT_EQ(summary["frames"], sent);
}

// Output that takes this many bytes and then refuses, as a closed pipe does.
class ClosingBuffer : public std::streambuf {
public:
    explicit ClosingBuffer(size_t room) : room_(room) {}

protected:
    int overflow(int c) override
    {
        if (room_ == 0)
            return traits_type::eof();
        --room_;
        return c;
    }

private:
    size_t room_;
};

TEST_F(DdsStreamRun, ReaderGoneStopsTheBoard)
{
    // Should the run not end by itself, a signal ends it, much later.
    const control::ScopedFrameHook guard([](uint32_t frame, const uint16_t*, uint32_t) {
        if (frame == 200000)
            kill(getpid(), SIGINT);
    });
    ClosingBuffer closing(10);
    std::ostream out(&closing);
    std::ostringstream err;
    const int status =
        RunDdsStream(std::vector<std::string>{"--pattern", File, "--interval", "0.001"}, out, err);
    EXPECT_LT(control::FrameCount(), 200000u);
    // The lost output is said, and the status says it.
    EXPECT_EQ(status, 5);
    EXPECT_EQ(err.str(), "ddsstream: cannot write the output: Input/output error\n");
    const Calls calls = control::Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "DIO_StreamSetClocks(0, 0, 0)");
    EXPECT_EQ(calls.back(), "DIO_StreamClose(0)");
}

TEST_F(DdsStreamRun, IntervalsAddUpToTheSummary)
{
    const RunResult run =
        RunStream({"--pattern", File, "--json", "--interval", "0.001", "--seconds", "0.005"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<json> lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front()["type"], "start");
    EXPECT_EQ(lines.front()["pattern_words"], 7);
    uint64_t frames = 0;
    double end = 0;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["type"], "interval");
        EXPECT_EQ(lines[i]["start"], end) << "intervals adjoin";
        end = lines[i]["end"];
        frames += lines[i]["frames"].get<uint64_t>();
    }
    const json& summary = lines.back();
    EXPECT_EQ(frames, summary["frames"]);
    EXPECT_EQ(end, summary["seconds"]);
}

TEST_F(DdsStreamRun, NoIntervalFasterThanItsFastestFrame)
{
    // Frames of about 0.4 ms in periods of 1 ms, two or three to a period,
    // and a last period cut short.
    const control::ScopedFrameHook pace([](uint32_t, const uint16_t*, uint32_t) { usleep(400); });
    const std::string csv = Folder.Path("frames.csv");
    const RunResult run =
        RunStream({"--pattern", File, "--json", "-i", "0.001", "--frames", "40", "--csv", csv});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The fastest frame's rate, from the CSV log.
    uint64_t fastest = 0;
    std::istringstream frames(ReadFile(csv));
    std::string line;
    std::getline(frames, line);
    while (std::getline(frames, line)) {
        unsigned long long frame = 0, ticks = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%llu,%llu,", &frame, &ticks), 2) << line;
        ASSERT_GT(ticks, 0u);
        fastest = std::max<uint64_t>(fastest, PerSecond(30720, int64_t(ticks)));
    }
    const std::vector<json> lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        EXPECT_LE(lines[i]["words_per_second"].get<uint64_t>(), fastest)
            << lines[i].dump() << " (last: " << (i + 2 == lines.size()) << ")";
    EXPECT_LE(lines.back()["words_per_second"].get<uint64_t>(), fastest);
}

TEST_F(DdsStreamRun, EveryIntervalLineSplitsIntoTheSameFields)
{
    const control::ScopedFrameHook pace([](uint32_t, const uint16_t*, uint32_t) { usleep(300); });
    control::SetFrameAnswer(4, 1007, 61440);
    const RunResult run = RunStream({"--pattern", File, "-i", "0.001", "--frames", "20"});
    ASSERT_EQ(run.Status, 1) << run.Err;
    std::istringstream lines(run.Out);
    std::string line;
    std::getline(lines, line); // the start line
    std::getline(lines, line); // the heading
    ASSERT_TRUE(line.starts_with("Seconds ")) << run.Out;
    uint64_t frames = 0;
    uint64_t failed = 0;
    size_t count = 0;
    while (std::getline(lines, line) && !line.empty()) {
        ++count;
        std::istringstream in(line);
        std::vector<std::string> fields;
        for (std::string field; in >> field;)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 10u) << line;
        frames += std::stoull(fields[1]);
        failed += std::stoull(fields[8]);
        EXPECT_TRUE(fields[3].ends_with("words/s")) << line;
        EXPECT_TRUE(fields[5].ends_with("B/s")) << line;
        EXPECT_TRUE(fields[6] == "-" || fields[6].ends_with("s")) << line;
    }
    EXPECT_GE(count, 2u);
    EXPECT_EQ(frames, 20u);
    EXPECT_EQ(failed, 1u);
    EXPECT_NE(run.Out.find("\nFrames:          20\n"), std::string::npos) << run.Out;
}

TEST_F(DdsStreamRun, SecondsEndWithTheFirstFramePastThemAndCsvHasEveryFrame)
{
    const std::string csv = Folder.Path("frames.csv");
    const RunResult run =
        RunStream({"--pattern", File, "--seconds", "0.002", "--csv", csv, "--quiet"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::istringstream lines(ReadFile(csv));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "frame,ticks,seconds,status,words");
    uint64_t frames = 0;
    uint64_t ticks = 0;
    uint64_t lastTicks = 0;
    while (std::getline(lines, line)) {
        ++frames;
        unsigned long long frame = 0, interval = 0, status = 9, words = 0;
        char seconds[32];
        ASSERT_EQ(std::sscanf(line.c_str(), "%llu,%llu,%31[0-9.],%llu,%llu", &frame, &interval,
                              seconds, &status, &words),
                  5)
            << line;
        EXPECT_EQ(frame, frames);
        EXPECT_EQ(status, 0u);
        EXPECT_EQ(words, 30720u);
        ticks += interval;
        lastTicks = interval;
    }
    EXPECT_EQ(frames, control::FrameCount());
    EXPECT_GT(ticks, 20000u);
    EXPECT_LE(ticks - lastTicks, 20000u);
}

TEST_F(DdsStreamRun, CsvBesideThePatternIsEmptiedAndWritten)
{
    // The same folder, another file: the check must not refuse it.
    const std::string csv = Folder.Write("frames.csv", "old text that goes\n");
    const RunResult run = RunStream({"--pattern", File, "--csv", csv, "--frames", "1", "--quiet"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(ReadFile(csv).starts_with("frame,ticks,seconds,status,words\n1,")) << ReadFile(csv);
}

TEST_F(DdsStreamRun, MetricsFileEndsWithTheSummarysFigures)
{
    control::SetFrameAnswer(3, 1008, 61440);
    control::SetFrameAnswer(5, 0, 40000);
    control::SetFrameAnswer(6, 1007, 61440);
    control::SetFrameAnswer(7, 1007, 61440);
    const std::string metrics = Folder.Path("ddsgen.prom");
    const RunResult run =
        RunStream({"--pattern", File, "--frames", "9", "--json", "--metrics", metrics});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Err, "");
    const json summary = Lines(run.Out).back();
    ASSERT_EQ(summary["type"], "summary");
    const std::string text = ReadFile(metrics);
    EXPECT_TRUE(WholeMetrics(text)) << text;
    std::map<std::string, std::string> samples = MetricsSamples(text);
    const auto value = [&](const std::string& name, const std::string& more = "") {
        const std::string series =
            name + "{" + RecordingLabels + (more.empty() ? "" : ",") + more + "}";
        EXPECT_EQ(samples.count(series), 1u) << series << " in\n" << text;
        return samples[series];
    };
    EXPECT_EQ(value("ddsgen_run_running"), "0");
    EXPECT_EQ(value("ddsgen_frames_total"), summary["frames"].dump());
    EXPECT_EQ(value("ddsgen_words_total"), summary["words"].dump());
    EXPECT_EQ(value("ddsgen_failed_frames_total", "status=\"1007\""),
              summary["statuses"]["1007"].dump());
    EXPECT_EQ(value("ddsgen_failed_frames_total", "status=\"1008\""),
              summary["statuses"]["1008"].dump());
    EXPECT_EQ(value("ddsgen_short_frames_total"), summary["short"].dump());
    EXPECT_EQ(value("ddsgen_frame_interval_seconds_count"), summary["frames"].dump());
    EXPECT_DOUBLE_EQ(std::stod(value("ddsgen_frame_interval_seconds_sum")),
                     summary["seconds"].get<double>());
    for (const auto& [quantile, key] : {std::pair{"0.5", "p50"}, std::pair{"0.9", "p90"},
                                        std::pair{"0.99", "p99"}, std::pair{"0.999", "p99_9"}})
        EXPECT_DOUBLE_EQ(std::stod(value("ddsgen_frame_interval_seconds",
                                         std::string("quantile=\"") + quantile + "\"")),
                         summary["interval_seconds"][key].get<double>())
            << quantile;
    // The failed frames by status, the short ones and every other series: no more.
    EXPECT_EQ(samples.size(), 15u) << text;
    EXPECT_EQ(PromtoolCheck(metrics), 0)
        << "promtool (Debian's prometheus package, make deps-test) refuses:\n"
        << text;
}

} // namespace

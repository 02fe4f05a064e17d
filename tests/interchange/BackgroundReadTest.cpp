// SPDX-License-Identifier: MIT
// The readers' progress hook and the read on a worker thread: a watched read
// gives what an unwatched one gives, message for message, for a pattern file
// and every import; its progress rises, never falling, to the file's size; a
// cancel before or during the read ends it as cancelled, with neither a table
// nor a failure; the worker ends with its owner.
#include "interchange/BackgroundRead.h"
#include "interchange/InterchangeFile.h"
#include "pattern/LoadPattern.h"
#include "pattern/ReadProgress.h"
#include "tests/interchange/LargeCsv.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

struct FileCase {
    const char* Name; // the file's name, its extension the format
    std::string Bytes;
};

std::optional<Format> ImportFormat(const std::string& name)
{
    return name.ends_with(".txt") ? std::nullopt : FormatOfExtension(name);
}

ReadRequest RequestFor(const std::string& path)
{
    ReadRequest request{path, ImportFormat(path), {}};
    request.Options.Vcd.ClockKhz = 1000;
    return request;
}

void ExpectSameOutcome(const ReadOutcome& watched, const ReadOutcome& unwatched)
{
    EXPECT_EQ(watched.Table, unwatched.Table);
    EXPECT_EQ(watched.Notes, unwatched.Notes);
    EXPECT_EQ(watched.Failure, unwatched.Failure);
    EXPECT_FALSE(watched.Cancelled);
    EXPECT_FALSE(unwatched.Cancelled);
}

const std::string kVcdHeader = "$timescale 1us $end\n$var wire 1 ! a $end\n$enddefinitions $end\n";

// Good and bad files of each kind the window opens; a sound file is written
// by the tools' writer.
std::vector<FileCase> SmallCases()
{
    return {
        {"good.txt", "8000x2\n0001\nFFFF\n"},
        {"bad.txt", "0001\n12G4\n"},
        {"good.csv", "D0,D1,D2\n1,0,0\n0,1,1\n1,1,1\n"},
        {"bad.csv", "D0\n1\n7\n"},
        {"good.vcd", kVcdHeader + "#0\n0!\n#2\n1!\n#5\n"},
        {"bad.vcd", kVcdHeader + "#0\nx!\n#4\n"},
        {"good.raw", std::string("\x01\x00\x34\x12", 4)},
        {"bad.raw", "abc"},
    };
}

std::string WriteSoundFile(const TemporaryFolder& folder)
{
    const std::vector<WordRun> runs{{0x8000, 100}, {0x9000, 5000}, {0x7000, 3}};
    ExportOptions options;
    options.ClockKhz = 48;
    const std::string path = folder.Path("good.wav");
    EXPECT_EQ(ExportFile(path, Format::Sound, runs, options), "");
    return path;
}

// Every small case written into the folder; their paths.
std::vector<std::string> WriteSmallFiles(const TemporaryFolder& folder)
{
    std::vector<std::string> paths{WriteSoundFile(folder)};
    for (const FileCase& file : SmallCases())
        paths.push_back(folder.Write(file.Name, file.Bytes));
    return paths;
}

// Large files, read for long enough to be watched and cancelled halfway;
// each made once.
std::string LargePattern()
{
    std::string blocks[2];
    for (int line = 0; line < 100'000; ++line) {
        blocks[0] += "ABCD\n";
        blocks[1] += "1234\n";
    }
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += blocks[i % 2];
    return text;
}

std::string LargeVcd()
{
    std::string text = kVcdHeader;
    for (int i = 0; i < 250'000; ++i)
        text += '#' + std::to_string(i * 2) + (i % 2 == 0 ? "\n0!\n" : "\n1!\n");
    return text + '#' + std::to_string(500'000) + '\n';
}

const std::string& LargeFileBytes(const std::string& name)
{
    if (name.ends_with(".txt")) {
        static const std::string pattern = LargePattern();
        return pattern;
    }
    if (name.ends_with(".csv")) {
        static const std::string csv = LargeCsv(500'000);
        return csv;
    }
    static const std::string vcd = LargeVcd();
    return vcd;
}

class LargeFiles : public ::testing::TestWithParam<const char*> {
protected:
    std::string Path()
    {
        const std::string& bytes = LargeFileBytes(GetParam());
        size_ = bytes.size();
        return folder_.Write(GetParam(), bytes);
    }
    uint64_t size_ = 0;

private:
    TemporaryFolder folder_;
};

} // namespace

TEST(ReadProgress, WatchedReadGivesTheUnwatchedOutcomeAndReachesTheFileSize)
{
    TemporaryFolder folder;
    for (const std::string& path : WriteSmallFiles(folder)) {
        SCOPED_TRACE(path);
        ReadProgress progress;
        const ReadOutcome watched = ReadForWindow(RequestFor(path), &progress);
        const ReadOutcome unwatched = ReadForWindow(RequestFor(path), nullptr);
        ExpectSameOutcome(watched, unwatched);
        const uint64_t size = std::filesystem::file_size(path);
        EXPECT_EQ(progress.Size(), size);
        EXPECT_EQ(watched.Table.has_value(), path.find("good") != std::string::npos);
        if (watched.Table) {
            EXPECT_EQ(progress.Bytes(), size);
        }
        EXPECT_LE(progress.Bytes(), size);
    }
}

TEST(ReadProgress, CancelBeforeTheReadEndsItAsCancelled)
{
    TemporaryFolder folder;
    for (const std::string& path : WriteSmallFiles(folder)) {
        SCOPED_TRACE(path);
        ReadProgress progress;
        progress.Cancel();
        const ReadOutcome outcome = ReadForWindow(RequestFor(path), &progress);
        EXPECT_TRUE(outcome.Cancelled);
        EXPECT_FALSE(outcome.Table);
        EXPECT_EQ(outcome.Failure, "");
        EXPECT_TRUE(outcome.Notes.empty());
    }
    // The loader itself says so by its own exception, not by a PatternError.
    ReadProgress progress;
    progress.Cancel();
    RunTable table;
    size_t lines = 0;
    EXPECT_THROW(LoadPattern(folder.Path("good.txt"), table, lines, &progress), ReadCancelled);
}

TEST_P(LargeFiles, ProgressRisesToTheFileSizeAndTheOutcomeIsTheUnwatchedOne)
{
    const std::string path = Path();
    std::atomic<int> ended{0};
    BackgroundRead read(RequestFor(path), [&] { ++ended; });
    std::vector<uint64_t> seen;
    while (!read.Ended()) {
        seen.push_back(read.Progress().Bytes());
        std::this_thread::yield();
    }
    seen.push_back(read.Progress().Bytes());
    const ReadOutcome outcome = read.TakeOutcome();
    ASSERT_TRUE(outcome.Table);
    EXPECT_EQ(ended.load(), 1);
    EXPECT_EQ(read.Progress().Size(), size_);
    EXPECT_EQ(seen.back(), size_);
    EXPECT_TRUE(std::ranges::is_sorted(seen));
    // Reported along the way, not only at the end.
    EXPECT_TRUE(
        std::ranges::any_of(seen, [&](uint64_t bytes) { return bytes > 0 && bytes < size_; }));
    ExpectSameOutcome(outcome, ReadForWindow(RequestFor(path), nullptr));
}

TEST_P(LargeFiles, CancelDuringTheReadEndsItAsCancelled)
{
    const std::string path = Path();
    std::atomic<int> ended{0};
    BackgroundRead read(RequestFor(path), [&] { ++ended; });
    while (read.Progress().Bytes() == 0 && !read.Ended())
        std::this_thread::yield();
    ASSERT_FALSE(read.Ended()) << "the read ended before it could be cancelled";
    read.Cancel();
    const ReadOutcome outcome = read.TakeOutcome();
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_FALSE(outcome.Table);
    EXPECT_EQ(outcome.Failure, "");
    EXPECT_EQ(ended.load(), 1);
    // Stopped where it was, not at the file's end.
    EXPECT_LT(read.Progress().Bytes(), size_);
}

TEST_P(LargeFiles, OwnerGoingDuringTheReadCancelsAndWaitsForIt)
{
    const std::string path = Path();
    std::atomic<int> ended{0};
    {
        BackgroundRead read(RequestFor(path), [&] { ++ended; });
        EXPECT_FALSE(read.WaitFor(std::chrono::milliseconds(0)));
    }
    EXPECT_EQ(ended.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, LargeFiles,
                         ::testing::Values("large.txt", "large.csv", "large.vcd"),
                         [](const auto& info) { return std::string(info.param).substr(6); });

// SPDX-License-Identifier: MIT
// PlayedInputSource alone: the frames a byte stream makes, passes of odd
// length with --loop's rewinds, a read that fails, and a Fill waiting on a
// silent pipe woken by the stop.
#include "stream/PlayedInputSource.h"
#include "stream/FrameConstants.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file of `bytes` bytes, 0, 1, 2, ... (mod 251), opened to read (and cut); the
// name is gone, the file stays while it is open.
int FileOf(size_t bytes)
{
    const TemporaryFolder folder;
    std::string data(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        data[i] = char(i % 251);
    return open(folder.Write("words.raw", data).c_str(), O_RDWR | O_CLOEXEC);
}

struct FillCase {
    const char* Name;
    size_t Bytes;
    uint64_t Passes;
    std::vector<uint32_t> Frames; // the words of each fill, the last one Last
    bool OddByte;
};

void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, FramesOfTheStreamAndItsEnd)
{
    const FillCase& c = GetParam();
    PlayedInputSource source(FileOf(c.Bytes), c.Passes);
    std::vector<uint16_t> frame(FrameWords);
    std::vector<uint32_t> words;
    uint16_t firstOfLast = 0;
    for (size_t fill = 0; fill < c.Frames.size() + 1; ++fill) {
        const FrameFill got = source.Fill(frame.data());
        words.push_back(got.Words);
        firstOfLast = frame[0];
        if (got.Last)
            break;
    }
    EXPECT_EQ(words, c.Frames);
    EXPECT_EQ(source.OddByte(), c.OddByte);
    EXPECT_EQ(source.Error(), 0);
    // Little-endian: bytes 0 and 1 of a pass make the word 0x0100.
    if (c.Bytes >= 2 && c.Frames.size() == 1) {
        EXPECT_EQ(firstOfLast, 0x0100);
    }
}

// The frames of one fill at a time, each frame's words and its outcome.
struct Played {
    std::vector<uint32_t> Words;
    std::vector<std::vector<uint16_t>> Frames;
};

Played PlayFrameByFrame(PlayedInputSource& source, size_t most)
{
    Played played;
    std::vector<uint16_t> frame(FrameWords);
    for (size_t fill = 0; fill < most; ++fill) {
        const FrameFill got = source.Fill(frame.data());
        played.Words.push_back(got.Words);
        played.Frames.emplace_back(frame.begin(), frame.begin() + got.Words);
        if (got.Last)
            break;
    }
    return played;
}

// A file is read a batch of frames at a time: the same frames, words and
// end as frame by frame, however the batch falls on the passes.
TEST_P(FillTest, BatchesMakeTheSameFrames)
{
    const FillCase& c = GetParam();
    PlayedInputSource single(FileOf(c.Bytes), c.Passes);
    const Played expected = PlayFrameByFrame(single, c.Frames.size() + 1);
    for (const size_t batch : {size_t{2}, size_t{3}, PlayedInputSource::FileBatchFrames}) {
        PlayedInputSource source(FileOf(c.Bytes), c.Passes);
        EXPECT_EQ(source.BatchFrames(), PlayedInputSource::FileBatchFrames);
        std::vector<std::vector<uint16_t>> blocks(batch, std::vector<uint16_t>(FrameWords));
        std::vector<uint16_t*> frames;
        for (auto& block : blocks)
            frames.push_back(block.data());
        std::vector<FrameFill> fills(batch);
        Played played;
        while (played.Words.size() <= c.Frames.size()) {
            const size_t filled = source.FillFrames(frames, fills);
            ASSERT_GE(filled, 1u);
            for (size_t i = 0; i < filled; ++i) {
                played.Words.push_back(fills[i].Words);
                played.Frames.emplace_back(blocks[i].begin(), blocks[i].begin() + fills[i].Words);
            }
            if (fills[filled - 1].Last)
                break;
            ASSERT_EQ(filled, batch);
        }
        EXPECT_EQ(played.Words, c.Frames) << batch;
        EXPECT_EQ(played.Frames, expected.Frames) << batch;
        EXPECT_EQ(source.OddByte(), c.OddByte) << batch;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, FillTest,
    testing::Values(FillCase{"Empty", 0, 1, {0}, false}, FillCase{"OneByte", 1, 1, {0}, true},
                    // A pass without a word ends the loop at once.
                    FillCase{"EmptyLoopedForever", 0, UINT64_MAX, {0}, false},
                    FillCase{"OneByteLoopedForever", 1, UINT64_MAX, {0}, true},
                    FillCase{"ThreeBytes", 3, 1, {1}, true},
                    FillCase{"OneFrame", FrameWords * 2, 1, {FrameWords, 0}, false},
                    FillCase{"OddPassesLooped", 5, 3, {6}, true},
                    FillCase{"EvenPassesAcrossFrames", 40000, 4, {30720, 30720, 18560}, false},
                    FillCase{"OddPassesAcrossBatches",
                             FrameWords * 6 + 3,
                             3,
                             {30720, 30720, 30720, 30720, 30720, 30720, 30720, 30720, 30720, 3},
                             true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayedInputSource, ReadErrorEndsWithItsErrno)
{
    const TemporaryFolder folder;
    PlayedInputSource source(open(folder.Path("").c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<uint16_t> frame(FrameWords);
    const FrameFill got = source.Fill(frame.data());
    EXPECT_TRUE(got.Last);
    EXPECT_EQ(got.Words, 0u);
    EXPECT_EQ(source.Error(), EISDIR);
}

// A looped file cut to nothing while it plays: the pass that finds it
// empty ends the loop with what the frame holds.
TEST(PlayedInputSource, FileCutToNothingEndsTheLoop)
{
    const int fd = FileOf(6);
    PlayedInputSource source(dup(fd), UINT64_MAX);
    std::vector<uint16_t> frame(FrameWords);
    EXPECT_EQ(source.Fill(frame.data()).Words, FrameWords);
    ASSERT_EQ(ftruncate(fd, 0), 0);
    close(fd);
    const FrameFill got = source.Fill(frame.data());
    EXPECT_TRUE(got.Last);
    EXPECT_LT(got.Words, 3u);
    EXPECT_TRUE(source.ReachedEnd());
    EXPECT_EQ(source.Error(), 0);
}

// A file never keeps a Fill waiting, but a stop still ends it, however
// many passes are left.
TEST(PlayedInputSource, StopEndsTheFillOfAFile)
{
    PlayedInputSource source(FileOf(2), UINT64_MAX);
    source.WakeForStop();
    std::vector<uint16_t> frame(FrameWords);
    const FrameFill got = source.Fill(frame.data());
    EXPECT_TRUE(got.Last);
    EXPECT_FALSE(source.ReachedEnd());
}

TEST(PlayedInputSource, StopWakesAFillWaitingOnASilentPipe)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    PlayedInputSource source(pipeEnds[0]);
    ASSERT_EQ(write(pipeEnds[1], "\x01\x02", 2), 2);
    std::vector<uint16_t> frame(FrameWords);
    auto fill = std::async(std::launch::async, [&] { return source.Fill(frame.data()); });
    EXPECT_EQ(fill.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    source.WakeForStop();
    ASSERT_EQ(fill.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(fill.get().Last);
    close(pipeEnds[1]);
}

} // namespace

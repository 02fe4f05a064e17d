// SPDX-License-Identifier: MIT
#include "pattern/LoadPattern.h"

#include "PatternTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Loads patterns from real paths in a temporary folder and checks the words that arrive, or the
// error and the words kept before it. Besides readable files it tries paths that must be refused:
// missing, not a regular file, without read permission, or locked by a writer. A derived fixture
// moves the process into the folder so that a relative name can be loaded.
class LoadPatternFileTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        return folder_.Write(name, bytes);
    }

    TemporaryFolder folder_;
    // Has to stay below folder_: members are initialised in declaration order, and this
    // initialiser calls folder_.
    const fs::path& dir_ = folder_.Folder();
};

TEST_F(LoadPatternFileTest, LoadsAFile)
{
    PatternTable table;
    // The negative count takes words off the end: 1 + 3 words, less 1, leaves 1234 once and FFFF
    // twice.
    LoadPattern(Write("DDS.txt", "1234\r\nFFFFx3\r\n0000x-1\r\n"), table);
    EXPECT_EQ(table, Runs({{0x1234, 1}, {0xFFFF, 2}}));
}

TEST_F(LoadPatternFileTest, EmptyFileGivesEmptyTable)
{
    PatternTable table;
    LoadPattern(Write("DDS.txt", ""), table);
    EXPECT_TRUE(table.empty());
}

TEST_F(LoadPatternFileTest, LargeFileIsReadWhole)
{
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += (i % 2 == 0) ? "ABCDx2\n" : "0001\r\n";
    // Fails only at the very last line, so every earlier line must have
    // been read and loaded.
    PatternTable table;
    ExpectLoadOutcome([&] { LoadPattern(Write("big.txt", text + "FFFFx"), table); },
                      "'' is not a valid integer value");
    // 100000 lines add two words and 100000 add one, so 300000. The table repeats ABCD, ABCD,
    // 0001, which puts 0001 at index 2 and at the last index. ASSERT stops here on a short table,
    // before the indexing below.
    ASSERT_EQ(table.size(), 300000u);
    EXPECT_EQ(table[0], 0xABCD);
    EXPECT_EQ(table[2], 0x0001);
    EXPECT_EQ(table[299999], 0x0001);
}

TEST_F(LoadPatternFileTest, FailingLineKeepsEarlierWords)
{
    PatternTable table;
    ExpectLoadOutcome([&] { LoadPattern(Write("DDS.txt", "0001x2\nzz\n0002\n"), table); },
                      "'$zz' is not a valid integer value");
    EXPECT_EQ(table, Runs({{0x0001, 2}}));
}

TEST_F(LoadPatternFileTest, WhatCannotBeOpened)
{
    fs::create_directory(dir_ / "folder");
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that waits
    // would hang this test instead of failing it.
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    std::vector<std::string> cannotOpen = {
        (dir_ / "missing.txt").string(),
        (dir_ / "folder").string(),
        (dir_ / "fifo").string(), // must not wait for a writer either
        "",
    };
    // A device, where one can be made.
    if (const std::string null = folder_.MakeDevice("null", TemporaryFolder::Device::Null);
        !null.empty())
        cannotOpen.push_back(null);
    for (const std::string& path : cannotOpen) {
        SCOPED_TRACE(path);
        PatternTable table;
        ExpectLoadOutcome([&] { LoadPattern(path, table); }, "Cannot open file " + path);
        EXPECT_TRUE(table.empty());
    }
}

TEST_F(LoadPatternFileTest, UnreadableFileCannotBeOpened)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files regardless of their mode";
    const std::string path = Write("DDS.txt", "1234\n");
    fs::permissions(path, fs::perms::none);
    PatternTable table;
    ExpectLoadOutcome([&] { LoadPattern(path, table); }, "Cannot open file " + path);
}

TEST_F(LoadPatternFileTest, WriterWithExclusiveLockKeepsLoaderOut)
{
    // A flock lock belongs to the open file description, so it conflicts with a second open of the
    // file even within this process. It does not stop plain reads; the load is refused only
    // because the loader respects the lock.
    const std::string path = Write("DDS.txt", "1234\n");
    const int writer = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    PatternTable table;
    ExpectLoadOutcome([&] { LoadPattern(path, table); }, "Cannot open file " + path);

    // Closing the only descriptor drops the lock. The same path then loads, which shows that the
    // lock alone caused the error.
    close(writer);
    LoadPattern(path, table);
    EXPECT_EQ(table, Runs({{0x1234, 1}}));
}

// The program opens "DDS.txt" by its relative name in the working folder.
class LoadPatternWorkingDirTest : public LoadPatternFileTest {
protected:
    void SetUp() override
    {
        // Saved before the change, since TearDown needs the old folder to go back to.
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }

    // The working folder belongs to the whole process, so later tests would inherit it. TearDown
    // runs before folder_ is destroyed, so the process has left the folder by then.
    void TearDown() override { fs::current_path(previous_); }

    fs::path previous_;
};

TEST_F(LoadPatternWorkingDirTest, MissingDdsTxt)
{
    PatternTable table;
    ExpectLoadOutcome([&] { LoadPattern("DDS.txt", table); }, "Cannot open file DDS.txt");
    EXPECT_TRUE(table.empty());
}

TEST_F(LoadPatternWorkingDirTest, DdsTxtInWorkingFolder)
{
    Write("DDS.txt", "00FFx2");
    PatternTable table;
    LoadPattern("DDS.txt", table);
    EXPECT_EQ(table, Runs({{0x00FF, 2}}));
}

} // namespace

// SPDX-License-Identifier: MIT
// A file written whole: a regular file is replaced keeping its mode and
// owner, a symbolic link is followed and stays a link, a device or a FIFO
// is written in place and stays what it is, a folder is refused, "-" is
// standard output, and no temporary is left behind by a failure or by a
// signal that ends the process during the write. Device nodes are made in
// the test's own folder (as root only).
#include "platform/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Returns what WriteWholeFile returns: the tests here expect an empty string for success and the
// system's error text for a failure. The lambda ignores its first argument and writes only through
// the stream.
std::string WriteText(const std::string& path, const std::string& text)
{
    return platform::WriteWholeFile(path, [&](int, std::ostream& out) { out << text; });
}

// Uses lstat, not stat, so a symbolic link reports its own type rather than its target's. The
// structure starts zeroed, so a missing name gives mode 0, which fails every S_IS check made on
// it.
mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode;
}

// The names in the folder, sorted.
std::vector<std::string> Names(const TemporaryFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Folder()))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives names in no specified order, so they are sorted to be compared with
    // a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WholeFileTest, ReplacesARegularFileKeepingItsMode)
{
    // 0444 is the case where an ordinary user cannot open the old file for writing as it stands.
    for (const mode_t mode : {0600, 0640, 0755, 0444}) {
        // The trace prints the mode in decimal: 0640 appears as 416, 0444 as 292.
        SCOPED_TRACE(mode);
        const TemporaryFolder folder;
        const std::string file = folder.Write("out.txt", "old");
        // Set with chmod because a mode given at creation would be cut down by the umask.
        chmod(file.c_str(), mode);
        EXPECT_EQ(WriteText(file, "new"), "");
        EXPECT_EQ(ReadFile(file), "new");
        // The mask 07777 drops the file type but keeps the set-id and sticky bits, so gaining one
        // of those fails too.
        EXPECT_EQ(ModeOf(file) & 07777, mode);
        EXPECT_TRUE(S_ISREG(ModeOf(file)));
        EXPECT_EQ(Names(folder), std::vector<std::string>{"out.txt"});
    }
}

TEST(WholeFileTest, ReplacedFileKeepsItsOwnerWhenRootWrites)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const TemporaryFolder folder;
    const std::string file = folder.Write("out.txt", "old");
    // The user and group numbers differ, so swapping them would be noticed; chown needs no account
    // to exist for either.
    ASSERT_EQ(chown(file.c_str(), 12345, 23456), 0);
    EXPECT_EQ(WriteText(file, "new"), "");
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 12345u);
    EXPECT_EQ(status.st_gid, 23456u);
    EXPECT_EQ(ReadFile(file), "new");
}

TEST(WholeFileTest, NewFileGetsTheModeTheUmaskLeaves)
{
    const TemporaryFolder folder;
    // umask can only be read by setting it, so a value is put in and the old one restored at once,
    // before any file is made.
    const mode_t before = umask(0027);
    umask(before);
    const std::string file = folder.Path("new.txt");
    EXPECT_EQ(WriteText(file, "words"), "");
    EXPECT_EQ(ReadFile(file), "words");
    // With a umask of 0022 this expects 0644, with 0027 it expects 0640.
    EXPECT_EQ(ModeOf(file) & 0777, 0666 & ~before);
}

struct LinkCase {
    const char* Name;
    // Makes the links in `folder`; returns the name written to and the
    // file that must then hold the text.
    std::pair<std::string, std::string> (*Make)(const TemporaryFolder& folder);
};

const LinkCase LinkCases[] = {
    {"ToAFile",
     [](const TemporaryFolder& f) {
         f.Write("target.txt", "old");
         // A relative target is resolved from the link's own folder, not from the working
         // directory of the test.
         fs::create_symlink("target.txt", f.Path("link.txt"));
         return std::pair(f.Path("link.txt"), f.Path("target.txt"));
     }},
    {"ChainOfTwo",
     [](const TemporaryFolder& f) {
         f.Write("target.txt", "old");
         fs::create_symlink("target.txt", f.Path("middle.txt"));
         // This link holds a full path and the one it leads to a relative one, so the chain covers
         // both forms.
         fs::create_symlink(f.Path("middle.txt"), f.Path("link.txt"));
         return std::pair(f.Path("link.txt"), f.Path("target.txt"));
     }},
    {"IntoAnotherFolder",
     [](const TemporaryFolder& f) {
         fs::create_directory(f.Path("sub"));
         f.Write("sub/target.txt", "old");
         fs::create_symlink("sub/target.txt", f.Path("link.txt"));
         return std::pair(f.Path("link.txt"), f.Path("sub/target.txt"));
     }},
    {"Dangling",
     [](const TemporaryFolder& f) {
         // The target does not exist yet, so the write has to create absent.txt instead of
         // replacing the link.
         fs::create_symlink("absent.txt", f.Path("link.txt"));
         return std::pair(f.Path("link.txt"), f.Path("absent.txt"));
     }},
};

class WholeFileLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(WholeFileLinkTest, FollowsTheLinkAndKeepsIt)
{
    const TemporaryFolder folder;
    const auto [written, target] = GetParam().Make(folder);
    EXPECT_EQ(WriteText(written, "new"), "");
    EXPECT_TRUE(S_ISLNK(ModeOf(written))) << "the link itself stays";
    EXPECT_TRUE(S_ISREG(ModeOf(target)));
    EXPECT_EQ(ReadFile(target), "new");
}

INSTANTIATE_TEST_SUITE_P(Links, WholeFileLinkTest, testing::ValuesIn(LinkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WholeFileTest, LinkLoopAndFolderAreRefused)
{
    const TemporaryFolder folder;
    fs::create_symlink("b", folder.Path("a"));
    fs::create_symlink("a", folder.Path("b"));
    EXPECT_EQ(WriteText(folder.Path("a"), "x"), "Too many levels of symbolic links");
    fs::create_directory(folder.Path("sub"));
    EXPECT_EQ(WriteText(folder.Path("sub"), "x"), "Is a directory");
    EXPECT_TRUE(fs::is_directory(folder.Path("sub")));
    // The exact list also shows that neither refusal left a temporary behind.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"a", "b", "sub"}));
}

TEST(WholeFileTest, FifoIsWrittenInPlace)
{
    const TemporaryFolder folder;
    const std::string fifo = folder.Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    // Opening a FIFO for writing normally blocks until someone opens it for reading, so the reader
    // needs its own thread. It finishes when the writing end is closed.
    std::thread reader([&] { read = ReadFile(fifo); });
    EXPECT_EQ(WriteText(fifo, "through the pipe"), "");
    // The join must come before `read` is examined, since the other thread fills it.
    reader.join();
    EXPECT_EQ(read, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"pipe"});
}

TEST(WholeFileTest, DeviceIsWrittenInPlaceAndStaysADevice)
{
    const TemporaryFolder folder;
    const std::string null = folder.MakeDevice("null", TemporaryFolder::Device::Null);
    const std::string full = folder.MakeDevice("full", TemporaryFolder::Device::Full);
    if (null.empty() || full.empty())
        GTEST_SKIP() << "no device node can be made here (mknod needs root)";
    fs::create_symlink("null", folder.Path("stdout-like"));

    EXPECT_EQ(WriteText(null, std::string(100000, 'x')), "");
    EXPECT_EQ(WriteText(folder.Path("stdout-like"), "x"), "");
    // A single byte can wait in a stream buffer, so the error may appear only when the buffer is
    // flushed, and must still reach the result.
    EXPECT_EQ(WriteText(full, "x"), "No space left on device");
    EXPECT_TRUE(S_ISCHR(ModeOf(null)));
    EXPECT_TRUE(S_ISCHR(ModeOf(full)));
    EXPECT_TRUE(S_ISLNK(ModeOf(folder.Path("stdout-like"))));
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"full", "null", "stdout-like"}));
}

TEST(WholeFileTest, DashIsStandardOutput)
{
    const TemporaryFolder folder;
    const std::string file = folder.Path("stdout.txt");
    // Text already buffered by stdio must go out now, or it could land in the test's file after
    // the switch.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    // Nothing is checked until descriptor 1 is restored, because a failure message would go into
    // the file.
    const std::string problem = WriteText("-", "to standard output");
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(ReadFile(file), "to standard output");
    EXPECT_FALSE(fs::exists(folder.Path("-")));
}

TEST(WholeFileTest, WriterThatThrowsLeavesTheOldFileAndNoTemporary)
{
    const TemporaryFolder folder;
    const std::string file = folder.Write("out.txt", "old");
    EXPECT_THROW(platform::WriteWholeFile(file,
                                          [](int, std::ostream& out) {
                                              out << std::string(200000, 'x');
                                              throw std::runtime_error("half way");
                                          }),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"out.txt"});
}

// A child process that dies by `signal` half way through a write.
int DieDuringWrite(const std::string& file, int signal, bool ignored)
{
    // The signal has to end a process other than the test runner, so the write happens in a child.
    const pid_t child = fork();
    if (child == 0) {
        // Ignored before the write begins, so WriteWholeFile finds that setting already in place.
        if (ignored)
            std::signal(signal, SIG_IGN);
        const std::string problem = platform::WriteWholeFile(file, [&](int, std::ostream& out) {
            // Flushed so that part of the text has left the stream before the signal comes.
            out << std::string(100000, 'x') << std::flush;
            raise(signal);
            out << "end";
        });
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise print its pending output twice. Status 0 means the write reported success.
        _exit(problem.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(WholeFileTest, SignalThatEndsTheProcessRemovesTheTemporary)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        const TemporaryFolder folder;
        const std::string file = folder.Write("out.txt", "old");
        const int status = DieDuringWrite(file, signal, false);
        // The parent must see a death by signal, not an ordinary exit with some code.
        ASSERT_TRUE(WIFSIGNALED(status)) << "ended by the signal, as without a handler";
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(ReadFile(file), "old");
        EXPECT_EQ(Names(folder), std::vector<std::string>{"out.txt"});
    }
}

TEST(WholeFileTest, IgnoredSignalStaysIgnored)
{
    const TemporaryFolder folder;
    const std::string file = folder.Write("out.txt", "old");
    const int status = DieDuringWrite(file, SIGHUP, true);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // raise returns when the signal is ignored, so the writer goes on to "end" and the file holds
    // 100003 bytes.
    EXPECT_EQ(ReadFile(file), std::string(100000, 'x') + "end");
}

} // namespace

// SPDX-License-Identifier: MIT
// The advisory file lock: taken on a free file with the holder's name
// written into it, refused with that name while held, released with its
// object, and never taken through a symbolic link or on something that is
// not a regular file (a FIFO planted there must not block the open).
#include "platform/FileLock.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Picks which alternative of Take's result variant a case must yield; the test switches on it and
// then also checks the text left on disk.
enum class Expect { Lock, Holder, Error };

struct LockCase {
    // Also becomes the test's name suffix, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    std::string Name;
    // Prepares the lock file's place; may return a lock that holds it.
    std::optional<platform::FileLock> (*Prepare)(const fs::path& lock, const fs::path& folder);
    Expect Result;
};

void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FileLockTest : public testing::TestWithParam<LockCase> {};

TEST_P(FileLockTest, TakesOnlyAFreeRegularFile)
{
    const TemporaryFolder folder;
    const fs::path lock = folder.Folder() / "board.lock";
    // Named so that it lives to the end of the test: a discarded result would release the first
    // lock before the second Take. Being declared after the folder, it is also destroyed before
    // it.
    const std::optional<platform::FileLock> held = GetParam().Prepare(lock, folder.Folder());
    // Both takes run in one process, so a lock kept per process, such as a classic POSIX record
    // lock, would not refuse this one.
    auto taken = platform::FileLock::Take(lock.string(), "second");
    const std::string me = std::to_string(getpid());
    switch (GetParam().Result) {
    case Expect::Lock:
        ASSERT_TRUE(std::holds_alternative<platform::FileLock>(taken));
        // The whole text is compared, so leftovers fail: the stale line has 39 bytes, while "1234
        // second" with its line end has 12.
        EXPECT_EQ(ReadFile(lock), me + " second\n");
        break;
    case Expect::Holder: {
        ASSERT_TRUE(std::holds_alternative<platform::LockHolder>(taken));
        const auto& holder = std::get<platform::LockHolder>(taken);
        // The holder is this same process, so only the program name tells the first lock from the
        // second.
        EXPECT_EQ(holder.Pid, getpid());
        EXPECT_EQ(holder.Program, "first");
        EXPECT_EQ(ReadFile(lock), me + " first\n") << "the holder's text stays";
        break;
    }
    case Expect::Error:
        ASSERT_TRUE(std::holds_alternative<std::error_code>(taken));
        // Nothing was written through the link or into the place.
        EXPECT_EQ(ReadFile(folder.Folder() / "target"), "untouched\n");
        break;
    }
}

// Reports a failed take with ADD_FAILURE, because the ASSERT macros return void and cannot be used
// in a function with a result.
std::optional<platform::FileLock> Take(const fs::path& lock)
{
    auto taken = platform::FileLock::Take(lock.string(), "first");
    if (auto* held = std::get_if<platform::FileLock>(&taken))
        return std::move(*held);
    ADD_FAILURE() << "the first lock was not taken";
    return std::nullopt;
}

void Target(const fs::path& folder)
{
    std::ofstream(folder / "target") << "untouched\n";
}

INSTANTIATE_TEST_SUITE_P(
    Places, FileLockTest,
    testing::Values(
        LockCase{"NoFile",
                 [](const fs::path&, const fs::path&) -> std::optional<platform::FileLock> {
                     // The lambda spells out its return type because a bare nullopt would deduce
                     // nullopt_t, which does not fit the Prepare pointer.
                     return std::nullopt;
                 },
                 Expect::Lock},
        LockCase{"StaleTextOfADeadHolder",
                 [](const fs::path& lock, const fs::path&) -> std::optional<platform::FileLock> {
                     std::ofstream(lock) << "999999 gone-long-ago-and-a-longer-name\n";
                     return std::nullopt;
                 },
                 Expect::Lock},
        LockCase{"HeldByAnotherLock",
                 [](const fs::path& lock, const fs::path&) { return Take(lock); }, Expect::Holder},
        LockCase{"ReleasedWithItsObject",
                 [](const fs::path& lock, const fs::path&) -> std::optional<platform::FileLock> {
                     // The returned optional is a temporary, destroyed at the end of this
                     // statement, and the lock goes with it.
                     Take(lock);
                     return std::nullopt;
                 },
                 Expect::Lock},
        LockCase{
            "SymbolicLink",
            [](const fs::path& lock, const fs::path& folder) -> std::optional<platform::FileLock> {
                Target(folder);
                // The link leads to an existing regular file, so only the link itself can be the
                // reason for the error.
                fs::create_symlink(folder / "target", lock);
                return std::nullopt;
            },
            Expect::Error},
        LockCase{
            "Fifo",
            [](const fs::path& lock, const fs::path& folder) -> std::optional<platform::FileLock> {
                Target(folder);
                // Nobody opens the other end, so a blocking open for reading or writing alone
                // would hang here.
                mkfifo(lock.c_str(), 0600);
                return std::nullopt;
            },
            Expect::Error},
        LockCase{
            "Directory",
            [](const fs::path& lock, const fs::path& folder) -> std::optional<platform::FileLock> {
                Target(folder);
                fs::create_directory(lock);
                return std::nullopt;
            },
            Expect::Error}),
    [](const testing::TestParamInfo<LockCase>& info) { return info.param.Name; });

} // namespace

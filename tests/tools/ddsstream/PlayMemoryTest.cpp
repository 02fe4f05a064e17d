// SPDX-License-Identifier: MIT
// ddsstream --play as a child process fed 2 GiB through a pipe by another
// process: every word goes out, and the program's memory stays bounded by
// its queues whatever the input's length.
#include "tests/tools/ddspattern/RunTool.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;

// Under a sanitizer the program runs several times slower and its memory
// is the sanitizer's (shadow, a quarantine of freed blocks): a shorter
// input, and every word still checked, but not the bound.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr uint64_t InputBytes = uint64_t{256} << 20;
constexpr bool BoundHolds = false;
#else
constexpr uint64_t InputBytes = uint64_t{2} << 30;
constexpr bool BoundHolds = true;
#endif

TEST(PlayMemory, TwoGibibytesThroughAPipeInBoundedMemory)
{
    // The queues hold at most 30 + 256 frames of 60 KiB, and far fewer are
    // ever in flight at once; the program itself needs a few MiB.
    constexpr long MostKilobytes = 64 * 1024;
    TemporaryFolder folder;
    const std::string out = folder.Path("out");
    const std::string err = folder.Path("err");
    const std::string command = "head -c " + std::to_string(InputBytes)
                                + " /dev/zero | exec " DDSSTREAM_PROGRAM " --play - -q --json";
    ChildProcess child(
        "/bin/sh", {"-c", command},
        {"LD_LIBRARY_PATH=" RECORDING_BOARD_DIR, "DDSGEN_LOCK_DIR=" + folder.Path("")},
        Stream::ToFile(out), Stream::ToFile(err));
    const std::optional<int> status = child.Wait(120s);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadFile(err);

    // The start object, then the summary.
    std::string lines = ReadFile(out);
    lines.pop_back();
    const nlohmann::json summary = nlohmann::json::parse(lines.substr(lines.rfind('\n') + 1));
    EXPECT_EQ(summary["words"], InputBytes / 2);
    EXPECT_EQ(summary["frames"], (InputBytes / 2 + 30719) / 30720);
    // The largest of the children waited for: the shell, head and ddsstream.
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_GT(usage.ru_maxrss, 0);
    if (BoundHolds) {
        EXPECT_LT(usage.ru_maxrss, MostKilobytes);
    }
}

} // namespace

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
    const std::string command = "yes | head -c " + std::to_string(InputBytes)
                                + " | exec " DDSSTREAM_PROGRAM " --play - -q --json";
    const RunResult run =
        RunMeasured("/bin/sh", {"-c", command},
                    {"LD_LIBRARY_PATH=" RECORDING_BOARD_DIR, "DDSGEN_LOCK_DIR=" + folder.Path("")},
                    Stream::ToFile(out), 120s);
    ASSERT_EQ(run.Status, 0) << run.Err;

    // The start object, then the summary.
    std::string lines = ReadFile(out);
    lines.pop_back();
    const nlohmann::json summary = nlohmann::json::parse(lines.substr(lines.rfind('\n') + 1));
    EXPECT_EQ(summary["words"], InputBytes / 2);
    EXPECT_EQ(summary["frames"], (InputBytes / 2 + 30719) / 30720);
    // The largest of the shell, yes, head and ddsstream.
    EXPECT_GT(run.PeakKilobytes, 0);
    if (BoundHolds) {
        EXPECT_LT(run.PeakKilobytes, MostKilobytes);
    }
}

} // namespace

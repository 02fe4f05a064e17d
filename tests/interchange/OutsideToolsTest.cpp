// SPDX-License-Identifier: MIT
// ddspattern import and export against programs nobody here wrote: a
// Verilog testbench simulated by iverilog writes the dump import reads;
// sigrok-cli reads what export writes and writes a dump import reads. And
// a 100 MB input, imported by the program in a child process, whose peak
// memory shows the input is streamed, not held.
#include "tests/support/ChildProcess.h"
#include "tests/tools/ddspattern/RunTool.h"

#include "pattern/LoadPattern.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a shell command in `folder`; its exit status.
int Shell(const TemporaryFolder& folder, const std::string& command)
{
    return RunShell(folder.Path(""), command).Status;
}

PatternTable Words(const std::string& patternText, const TemporaryFolder& folder)
{
    PatternTable table;
    LoadPattern(folder.Write("loaded.txt", patternText), table);
    return table;
}

// The sample rows of sigrok-cli's CSV output: a word from the logic columns
// D0, D1, ... (comment, META and type lines skipped).
PatternTable SigrokRows(const std::string& csv)
{
    PatternTable rows;
    std::istringstream lines(csv);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == ';' || line.starts_with("META") || line.starts_with("logic"))
            continue;
        uint16_t word = 0;
        int bit = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '1')
                word |= uint16_t(1u << bit);
            if (line[i] == '0' || line[i] == '1')
                ++bit;
        }
        rows.push_back(word);
    }
    return rows;
}

TEST(Iverilog, TheTestbenchsCounterImports)
{
    TemporaryFolder folder;
    std::filesystem::copy_file(COUNTER_TESTBENCH, folder.Path("tb.v"));
    // Missing iverilog fails here: the Makefile's deps-test installs it.
    ASSERT_EQ(Shell(folder, "iverilog -o tb tb.v && vvp tb > vvp.log"), 0);
    // The counter steps at 5, 15, 25 ... us; a 100 kHz grid from 10 us
    // samples it between steps: 1, 2, ..., 15, 0, ... until 170 us.
    const RunResult result =
        RunTool({"import", folder.Path("counter.vcd"), "--clock", "100", "--start", "10us", "--end",
                 "170us", "--map", "tb.count[3:0]=0-3,clk=4"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    PatternTable expected;
    for (uint16_t k = 0; k < 16; ++k)
        expected.push_back(uint16_t((k + 1) % 16)); // clk is low at every sample: it falls on it
    EXPECT_EQ(Words(result.Out, folder), expected);
    // The high half of each clock cycle, from 15 us to 165 us, is never seen.
    EXPECT_NE(result.Err.find(": warning: 16 values fell between two samples and did not make it "
                              "into the table (pulses shorter than the clock's period; the first "
                              "at #15000, time unit 1 ns)\n"),
              std::string::npos)
        << result.Err;

    // At 50 kHz every other count is missed, and said: 2, 4, ..., 14, 0.
    const RunResult slow = RunTool({"import", folder.Path("counter.vcd"), "--clock", "50",
                                    "--start", "10us", "--end", "170us", "--map", "count=0-3"});
    ASSERT_EQ(slow.Status, 0) << slow.Err;
    EXPECT_EQ(Words(slow.Out, folder), (PatternTable{1, 3, 5, 7, 9, 11, 13, 15}));
    EXPECT_NE(slow.Err.find("warning: 8 values fell between two samples"), std::string::npos)
        << slow.Err;
}

TEST(Sigrok, ReadsWhatExportWritesAsTheSameSamples)
{
    TemporaryFolder folder;
    const RunResult made = RunTool({"make", "gray", "--bits", "8"});
    ASSERT_EQ(made.Status, 0);
    const std::string pattern = folder.Write("DDS.txt", made.Out);
    ASSERT_EQ(RunTool({"export", pattern, "-o", folder.Path("out.vcd"), "--clock", "1000"}).Status,
              0);
    ASSERT_EQ(Shell(folder, "sigrok-cli -I vcd -i out.vcd -O csv > out.csv"), 0);
    EXPECT_EQ(SigrokRows(ReadFile(folder.Path("out.csv"))), Words(made.Out, folder));
}

TEST(Sigrok, ItsDumpImports)
{
    TemporaryFolder folder;
    // The demo device's 8 logic channels at 200 kHz, one sample every 5 us.
    ASSERT_EQ(Shell(folder, "sigrok-cli -d demo -C D0,D1,D2,D3,D4,D5,D6,D7 -c samplerate=200k "
                            "--samples 64 -O vcd > demo.vcd"),
              0);
    const RunResult imported = RunTool({"import", folder.Path("demo.vcd"), "--clock", "200"});
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Err, "");
    const PatternTable words = Words(imported.Out, folder);
    // sigrok-cli reads its dump back at 1 MHz: every fifth sample is ours.
    ASSERT_EQ(Shell(folder, "sigrok-cli -I vcd -i demo.vcd -O csv > demo.csv"), 0);
    const PatternTable rows = SigrokRows(ReadFile(folder.Path("demo.csv")));
    PatternTable expected;
    for (size_t i = 0; i < rows.size(); i += 5)
        expected.push_back(rows[i]);
    EXPECT_EQ(words.size(), 64u);
    EXPECT_EQ(words, expected);
}

// Runs the program with stdout to `output`; its status and peak resident
// memory in KiB.
std::pair<int, long> RunProgram(const std::vector<std::string>& args, const std::string& output)
{
    const RunResult run = RunMeasured(DDSPATTERN_PROGRAM, args, {}, Stream::ToFile(output));
    EXPECT_EQ(run.Err, "");
    return {run.Status, run.PeakKilobytes};
}

TEST(Memory, A100MegabyteInputIsStreamed)
{
    TemporaryFolder folder;
    // 52 428 800 words in runs of 4096 equal words: 12 800 runs.
    constexpr size_t kBytes = 100u << 20;
    constexpr size_t kRun = 4096;
    {
        std::ofstream raw(folder.Path("big.raw"), std::ios::binary);
        std::vector<char> block(kRun * 2);
        for (size_t run = 0; run < kBytes / block.size(); ++run) {
            for (size_t i = 0; i < block.size(); i += 2) {
                block[i] = char(run & 0xFF);
                block[i + 1] = char((run >> 8) & 0xFF);
            }
            raw.write(block.data(), std::streamsize(block.size()));
        }
        ASSERT_TRUE(raw.good());
    }
    const auto [status, peakKib] =
        RunProgram({"import", folder.Path("big.raw")}, folder.Path("DDS.txt"));
    ASSERT_EQ(status, 0);
    std::remove(folder.Path("big.raw").c_str());
    PatternTable table;
    LoadPattern(folder.Path("DDS.txt"), table);
    EXPECT_EQ(table.size(), kBytes / 2);
    EXPECT_EQ(table[kRun * 300 + 7], 300);
    // Holding the input would take 100 MB, its table expanded as much; the
    // program itself (libraries included) takes a few MB.
    EXPECT_LT(peakKib, PEAK_MEMORY_BOUND_MIB * 1024)
        << "peak resident memory " << peakKib << " KiB";
    std::printf("peak resident memory of a 100 MB import: %ld KiB\n", peakKib);
}

} // namespace

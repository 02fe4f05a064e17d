// SPDX-License-Identifier: MIT
// ddsgen_bench: the figures of the pipeline, the window and the pattern
// loader, each the median of several rounds, and the ratios between them
// taken round by round, so that a machine's drift hits both sides alike.
//
//   ddsgen_bench [--runs N] [--seconds S] [--board-seconds S] [--cost-seconds S]
//                [--stream-seconds S] [--no-window] [--x-server PID] [--figure N]...
//   ddsgen_bench --soak-memory S
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "board/simulated/VelmarSimulation.h"
#include "platform/Priority.h"
#include "stream/FrameConstants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace bench;

// Parse fills this once and main keeps it const, so the defaults below are what a bare command
// line measures with.
struct Options {
    int Runs = 5;
    double Seconds = 1.0;
    double BoardSeconds = 10.0;
    double CostSeconds = 10.0;
    // Figure 8's run of ddsstream at 40000 kHz, figure 10's, and each run
    // of figure 11's rounds; figure 13's runs, 60 s unless given.
    double StreamSeconds = 20.0;
    // Kept apart from the value because 20 typed by the user must be told from the default 20:
    // figure 13 then runs for 20 s in the first case and for 60 s in the second.
    bool StreamSecondsGiven = false;
    double ScpiSeconds() const { return StreamSecondsGiven ? StreamSeconds : 60.0; }
    bool Window = true;
    // The window on the X server DISPLAY names, whose process this is,
    // instead of offscreen.
    std::optional<int> XServer;
    const char* WindowPlace() const { return XServer ? "on the X server" : "offscreen"; }
    // The figures to measure (1 to 13); all when none is named.
    std::set<int> Figures;
    // An empty set stands for all figures, so naming one switches the others off: after --figure
    // 3, Wants(3) is true and Wants(5) is false. A number that no figure has is accepted and
    // matches none.
    bool Wants(int figure) const { return Figures.empty() || Figures.count(figure); }
    // When set, main runs the soak and returns before any pattern file is written or any round
    // starts.
    std::optional<double> SoakSeconds;
};

// Turns the command line into Options, or ends the program. Numbers go through atoi and atof,
// which give 0 for text that holds no number; --runs is raised to at least 1, so --runs 0 still
// makes one round and its rows have a sample to take a median of.
Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // An option that needs a value matches only when another argument follows. A trailing
        // --runs thus falls through the whole chain to the usage text, as an unknown option does.
        // The branches that match take the value with ++i, so the loop does not read it as an
        // option.
        const bool hasValue = i + 1 < argc;
        if (option == "--runs" && hasValue)
            options.Runs = std::max(1, std::atoi(argv[++i]));
        else if (option == "--seconds" && hasValue)
            options.Seconds = std::atof(argv[++i]);
        else if (option == "--cost-seconds" && hasValue)
            options.CostSeconds = std::atof(argv[++i]);
        else if (option == "--board-seconds" && hasValue)
            options.BoardSeconds = std::atof(argv[++i]);
        else if (option == "--stream-seconds" && hasValue) {
            // Shared by figures 8, 10 and 11 as their run length; figure 13 reads it through
            // ScpiSeconds, which needs the flag set here as well.
            options.StreamSeconds = std::atof(argv[++i]);
            options.StreamSecondsGiven = true;
        } else if (option == "--soak-memory" && hasValue)
            options.SoakSeconds = std::atof(argv[++i]);
        else if (option == "--figure" && hasValue)
            options.Figures.insert(std::atoi(argv[++i]));
        else if (option == "--x-server" && hasValue)
            options.XServer = std::atoi(argv[++i]);
        else if (option == "--no-window")
            options.Window = false;
        else {
            // Reached by unknown options and by options whose value is absent. Nothing has been
            // created yet at this point, so leaving through exit has no files to remove.
            std::fprintf(stderr, "usage: ddsgen_bench [--runs N] [--seconds S] [--board-seconds S] "
                                 "[--cost-seconds S] [--stream-seconds S] "
                                 "[--no-window] [--x-server PID] [--figure N]...\n"
                                 "       ddsgen_bench --soak-memory S\n");
            std::exit(2);
        }
    }
    return options;
}

// Samples of every figure, one per round, under the row names of the table.
using Samples = std::map<std::string, std::vector<double>>;

// At 40,000 kHz a frame lasts 0.768 ms and the simulated board's FIFO of
// 65,536 words holds 1.64 ms: a stream thread later than that underruns.
constexpr int64_t FramePeriodNs = 768'000;
// 65,536 words at 40,000,000 words a second last 65,536 / 40,000,000 s = 1,638,400 ns, a little
// over two frame periods (2 x 768,000 = 1,536,000 ns). LateWakeUps counts a wake-up as late when
// it comes after its deadline by more than this.
constexpr int64_t FifoSlackNs = 1'638'400;

// Besides being a length, this is the value that Rows and PatternFiles::Of compare with: whatever
// is not SmallTable they take for LargeTable, so a third size needs a case in both.
constexpr size_t SmallTable = 7;
constexpr size_t LargeTable = 1'000'000;

// Builds the key a sample is stored under, which is also the label printed: Rows("2 baseline", 7)
// gives "2 baseline, 7 words". OneRound and PrintTable must pass the same text, since a key that
// is not found prints nothing instead of failing.
std::string Rows(const char* what, size_t words)
{
    return std::string(what) + (words == SmallTable ? ", 7 words" : ", 1,000,000 words");
}

// The pattern files of the tables, for the figures that load one.
struct PatternFiles {
    std::string Small; // SmallTable words
    std::string Large; // LargeTable words
    std::string Paced; // 1024 words, the sample's size
    // LargeTable words of two bytes, low byte first, with no text around them. The played-file run
    // of figure 9 reads it; the runs fed from a pipe take zeros from /dev/zero and do not open it.
    std::string Raw;   // LargeTable words written out raw, for --play
    // Returns a reference into this struct, so the struct must outlive its use; main keeps it for
    // the whole run.
    const std::string& Of(size_t words) const { return words == SmallTable ? Small : Large; }
};

// Figure 11's rows: CPU seconds of each process.
constexpr const char* StreamRun = "11 ddsstream --json, 40000 kHz";
// The start-up rows exist to be subtracted: a short run's CPU time would otherwise be partly the
// cost of loading a program or an interpreter. The two net rows further down hold the differences.
constexpr const char* StreamStart = "11 ddsstream --list (its start-up)";
constexpr const char* PythonRun = "11 python3, Run and intervals(), 40000 kHz";
constexpr const char* PythonStart = "11 python3 -c \"import ddsgen\"";
constexpr const char* StreamNet = "11 ddsstream run less its start-up";
constexpr const char* PythonNet = "11 python3 run less its start-up";

// 11: one round of a paced 40000 kHz run of the 1024-word file, as
// ddsstream and as a Python script, each a process of its own, and the
// start-up of each, alike; the CPU each used.
void PythonRound(const Options& options, const PatternFiles& files, Samples& samples)
{
    // The last argument asks for intervals, which leaves --quiet off the command line. The Python
    // run's row names intervals() too, so both sides are charged for reporting them.
    const StreamProgramFigures stream =
        RunStreamProgram(files.Paced, 40000, options.StreamSeconds, true);
    const StreamProgramFigures python = RunPythonProgram(files.Paced, 40000, options.StreamSeconds);
    // The start-ups are measured again in each round, next to the runs they are subtracted from,
    // so a slow spell of the machine weighs on both terms of the difference.
    const StreamProgramFigures streamStart = StreamProgramStartUp();
    const StreamProgramFigures pythonStart = PythonStartUp();
    // A child that failed is reported on standard error and its samples are still stored below.
    // The rows of this figure therefore keep the same length, which Ratios relies on when it pairs
    // them by round.
    for (const StreamProgramFigures* run : {&stream, &python, &streamStart, &pythonStart})
        if (run->ExitStatus != 0)
            std::fprintf(stderr, "figure 11: a child ended with status %d\n", run->ExitStatus);
    if (stream.Frames == 0 || python.Frames == 0)
        std::fprintf(stderr, "figure 11: a run sent no frame (%llu and %llu)\n",
                     (unsigned long long)stream.Frames, (unsigned long long)python.Frames);
    samples[StreamRun].push_back(stream.CpuSeconds);
    samples[PythonRun].push_back(python.CpuSeconds);
    samples[StreamStart].push_back(streamStart.CpuSeconds);
    samples[PythonStart].push_back(pythonStart.CpuSeconds);
    // For example, a run of 0.30 s of CPU with a start-up of 0.05 s leaves 0.25 s. The subtraction
    // is done per round, before any median is taken.
    samples[StreamNet].push_back(stream.CpuSeconds - streamStart.CpuSeconds);
    samples[PythonNet].push_back(python.CpuSeconds - pythonStart.CpuSeconds);
    // The frame counts are stored beside the CPU times so that a reader can see whether both
    // programs did the same amount of work; PrintRate later shows them as plain counts.
    samples["11 ddsstream frames"].push_back(double(stream.Frames));
    samples["11 python3 frames"].push_back(double(python.Frames));
}

// Measures the wanted figures once and appends one sample to each row it touches. Ratios pairs
// rows by position, so both sides of a ratio have to be appended in the same round. A null
// `window` (--no-window) leaves the window rows out of the map, and the printing functions then
// pass over them.
void OneRound(const Options& options, WindowBench* window, const PatternFiles& files,
              Samples& samples)
{
    const double seconds = options.Seconds;
    if (options.Wants(1))
        samples["1 ceiling: one thread, one reused buffer"].push_back(
            CeilingFramesPerSecond(seconds));
    for (const size_t words : {SmallTable, LargeTable}) {
        // Rebuilt for each size and shared by all the measurements of that size in this round, so
        // the baseline, the fill and the pipeline send the same words.
        const PatternTable pattern = NumberedPattern(words);
        if (options.Wants(2)) {
            const auto baseline = MakeBaseline(pattern);
            samples[Rows("2 baseline", words)].push_back(
                RunWithConsumer(*baseline, 0, seconds).FramesPerSecond);
        }
        if (options.Wants(3)) {
            // Built once, before the three timed calls, so that the modes are compared on one and
            // the same table and its construction is in none of their times.
            const RunTable runs(pattern);
            samples[Rows("3 fill alone, as the write thread does", words)].push_back(
                FillFramesPerSecond(runs, RunCursor::Mode::Chosen, seconds));
            samples[Rows("  from the table written out", words)].push_back(
                FillFramesPerSecond(runs, RunCursor::Mode::Words, seconds));
            samples[Rows("  from the runs", words)].push_back(
                FillFramesPerSecond(runs, RunCursor::Mode::Runs, seconds));
        }
        // Figure 9 (a played file) is held against figure 8's table run of
        // the same round.
        if (options.Wants(9) && words == LargeTable) {
            // Run in the large turn of the loop because the raw file has that length. The table
            // run is repeated here instead of borrowed from figure 8, so figure 9 has its own
            // partner even when it is the one figure asked for.
            samples["9 ddsstream, table"].push_back(
                RunStreamProgram(files.Large, 0, seconds).FramesPerSecond);
            samples["9 ddsstream --play, page cache"].push_back(
                PlayStreamProgram(files.Raw, false, 0, seconds).FramesPerSecond);
            samples["9 ddsstream --play, pipe from cat /dev/zero"].push_back(
                PlayStreamProgram(files.Raw, true, 0, seconds).FramesPerSecond);
        }
        // Figure 8 is held against the consumer thread's figure of the same round.
        if (!options.Wants(3) && !options.Wants(8))
            continue;
        // Asking for figure 8 alone still gets here and fills the consumer thread's row of figure
        // 3, because the ratio of figure 8 is taken over that row.
        const auto real = MakeRealPipeline(pattern);
        samples[Rows("3 pipeline, consumer thread", words)].push_back(
            RunWithConsumer(*real, 0, seconds).FramesPerSecond);
        if (options.Wants(8))
            samples[Rows("8 ddsstream, unpaced", words)].push_back(
                RunStreamProgram(files.Of(words), 0, seconds).FramesPerSecond);
        // Needs figure 3 itself, unlike the consumer run above: with --figure 8 no window run is
        // made. One run supplies three rows, its frame rate and two counts of the reports waiting
        // in the window's queue.
        if (window && options.Wants(3)) {
            const WindowBench::Run run = window->Frames(pattern, seconds);
            samples[Rows("3 pipeline, window", words)].push_back(run.FramesPerSecond);
            samples[Rows("  most reports waiting", words)].push_back(double(run.MaxPending));
            samples[Rows("  reports left after Stop", words)].push_back(
                double(run.PendingAfterStop));
        }
    }
    if (options.Wants(11))
        PythonRound(options, files, samples);
    if (options.Wants(5)) {
        samples["5 report arithmetic alone"].push_back(ReportArithmeticPerSecond(seconds));
        if (window)
            samples["5 WMFrameDone on the window"].push_back(
                window->HandlerReportsPerSecond(seconds));
    }
    // Compares the two extremes of a pattern's shape, one very long run against a million runs of
    // a single word, each drawn at two zooms. Both tables are made before the timed calls.
    if (window && options.Wants(12)) {
        auto longest = std::make_shared<RunTable>();
        // The row's name states this length as 2^30 - 1 words, and as fixed text, so the name must
        // follow if the constant changes.
        longest->Append(0x5555, uint32_t(kMostPatternWords));
        auto runs = std::make_shared<RunTable>();
        // Multiplying by 40503 makes neighbouring words differ: 0, 40503, then 81006 - 65536 =
        // 15470. No two in a row are equal, so there is nothing that could be joined into a longer
        // run. The product wraps at 32 bits for the larger words, which leaves the low 16 bits,
        // all that is kept, unchanged.
        for (uint32_t word = 0; word < 1'000'000; ++word)
            runs->Append(uint16_t(word * 40503u), 1);
        for (const bool single : {false, true}) {
            // These endings are part of the sample keys, and PrintTable spells the four full names
            // out again; the two places have to agree.
            const char* zoom = single ? ", a word a column" : ", whole";
            samples[std::string("12 2^30 - 1 words in one run") + zoom].push_back(
                PatternViewRepaintSeconds(longest, single, seconds));
            samples[std::string("12 1,000,000 runs") + zoom].push_back(
                PatternViewRepaintSeconds(runs, single, seconds));
        }
    }
    // Figure 6 comes last because of this return: anything added below it would be skipped
    // whenever figure 6 is not wanted.
    if (!options.Wants(6))
        return;
    const LoadFigures load = LoadAgainstRead(files.Large, seconds);
    samples["6 LoadPattern, 1,000,000 lines"].push_back(load.LoadSeconds);
    samples["6 read the same file"].push_back(load.ReadSeconds);
    const LongestTableFigures longest = LoadLongestTable(seconds);
    samples["6 LoadPattern, FFFFx$3FFFFFFF"].push_back(longest.LoadSeconds);
    // A byte count kept among rates and seconds. A double holds whole numbers exactly up to 2^53,
    // so it loses nothing here for any table that fits in memory.
    samples["  its table's heap bytes"].push_back(double(longest.TableBytes));
}

// Divides the two rows round by round. With 10, 30, 24 over 5, 10, 12 the ratios are 2, 3, 2 and
// their median is 2, whereas the ratio of the medians would be 24 / 10 = 2.4. A row that was not
// measured gives an empty result, and if the lengths differ the surplus rounds are dropped.
std::vector<double> Ratios(const Samples& samples, const std::string& over,
                           const std::string& under)
{
    std::vector<double> ratios;
    const auto top = samples.find(over);
    const auto bottom = samples.find(under);
    if (top == samples.end() || bottom == samples.end())
        return ratios;
    for (size_t i = 0; i < top->second.size() && i < bottom->second.size(); ++i)
        ratios.push_back(top->second[i] / bottom->second[i]);
    return ratios;
}

// Prints a row's median, or nothing when the row was not measured, so PrintTable can name all its
// rows whatever figures were asked for. With `frames` set a second column gives the same rate in
// words; without it the number may be a rate, a count or a size in bytes.
void PrintRate(const Samples& samples, const std::string& row, bool frames)
{
    const auto found = samples.find(row);
    if (found == samples.end())
        return;
    const double median = Median(found->second);
    if (frames)
        std::printf("%-48s %14.0f %16.0f\n", row.c_str(), median, median * FrameWords);
    else
        std::printf("%-48s %14.0f\n", row.c_str(), median);
}

// Samples are kept in seconds and scaled when printed: 0.0125 is shown as 12.50 ms.
void PrintSeconds(const Samples& samples, const std::string& row)
{
    const auto found = samples.find(row);
    if (found != samples.end())
        std::printf("%-48s %11.2f ms\n", row.c_str(), Median(found->second) * 1e3);
}

void PrintCpuSeconds(const Samples& samples, const std::string& row)
{
    const auto found = samples.find(row);
    if (found != samples.end())
        std::printf("%-48s %14.3f\n", row.c_str(), Median(found->second));
}

// For times too short for PrintSeconds: 0.000003 s would appear there as 0.00 ms and appears here
// as 3.00 us.
void PrintMicroseconds(const Samples& samples, const std::string& row)
{
    const auto found = samples.find(row);
    if (found != samples.end())
        std::printf("%-48s %11.2f us\n", row.c_str(), Median(found->second) * 1e6);
}

// A ratio's median, and whether it meets its goal (at least / at most).
void PrintRatio(const Samples& samples, const std::string& label, const std::string& over,
                const std::string& under, double goal, bool atLeast)
{
    const std::vector<double> ratios = Ratios(samples, over, under);
    // With no pair of samples the line is left out, so a figure that was not asked for does not
    // show up as NOT MET.
    if (ratios.empty())
        return;
    const double median = Median(ratios);
    // Both limits are inclusive and the unrounded median is compared. Against a goal of at least
    // 20, a median of 19.996 is printed as 20.00 and is still NOT MET.
    const bool met = atLeast ? median >= goal : median <= goal;
    std::printf("%-48s %10.2f   %s %-6g %s\n", label.c_str(), median, atLeast ? ">=" : "<=", goal,
                met ? "met" : "NOT MET");
}

// A count whose goal is zero.
void PrintCount(const char* label, uint64_t count)
{
    std::printf("%-48s %10llu   == 0     %s\n", label, (unsigned long long)count,
                count == 0 ? "met" : "NOT MET");
}

// Prints what main has gathered and measures nothing itself. Most headings appear in any case,
// while the rows under them depend on the samples present. The optionals are empty when their
// figure was not asked for; `wakeUps` has no such mark and is meaningful only together with
// `board`, as main fills both in the same branch.
void PrintTable(const Options& options, const Samples& samples,
                const std::optional<RunFigures>& board, const WakeUpFigures& wakeUps,
                const std::optional<StreamProgramFigures>& paced,
                const std::optional<StreamProgramFigures>& pacedPlay)
{
    std::printf("\nMedians of %d rounds of %.1f s each (frames of %u words)\n\n", options.Runs,
                options.Seconds, FrameWords);
    std::printf("%-48s %14s %16s\n", "Figure", "frames/s", "words/s");
    PrintRate(samples, "1 ceiling: one thread, one reused buffer", true);
    for (const size_t words : {SmallTable, LargeTable})
        for (const char* row : {"2 baseline", "3 pipeline, consumer thread", "3 pipeline, window",
                                "8 ddsstream, unpaced"})
            PrintRate(samples, Rows(row, words), true);
    for (const char* row : {"9 ddsstream, table", "9 ddsstream --play, page cache",
                            "9 ddsstream --play, pipe from cat /dev/zero"})
        PrintRate(samples, row, true);
    std::printf("\n%-48s %14s %16s\n", "Frame fill (one thread)", "frames/s", "words/s");
    for (const size_t words : {SmallTable, LargeTable})
        for (const char* row : {"3 fill alone, as the write thread does",
                                "  from the table written out", "  from the runs"})
            PrintRate(samples, Rows(row, words), true);
    std::printf("\n%-48s %14s\n", "Window queue", "reports");
    for (const size_t words : {SmallTable, LargeTable})
        for (const char* row : {"  most reports waiting", "  reports left after Stop"})
            PrintRate(samples, Rows(row, words), false);
    std::printf("\n%-48s %14s\n", "Report handler", "reports/s");
    PrintRate(samples, "5 report arithmetic alone", false);
    PrintRate(samples, "5 WMFrameDone on the window", false);
    if (options.Wants(11)) {
        std::printf("\n%-48s %14s   (runs of %.0f s)\n", "Run driven from Python", "CPU s",
                    options.StreamSeconds);
        for (const char* row :
             {StreamRun, StreamStart, StreamNet, PythonRun, PythonStart, PythonNet})
            PrintCpuSeconds(samples, row);
        PrintRate(samples, "11 ddsstream frames", false);
        PrintRate(samples, "11 python3 frames", false);
    }
    std::printf("\n%-48s %14s\n", "Pattern file", "per load");
    PrintSeconds(samples, "6 LoadPattern, 1,000,000 lines");
    PrintSeconds(samples, "6 read the same file");
    PrintMicroseconds(samples, "6 LoadPattern, FFFFx$3FFFFFFF");
    PrintRate(samples, "  its table's heap bytes", false);
    std::printf("\n%-48s %14s\n", "Pattern view, 1600 x 600, lanes", "per repaint");
    for (const char* row :
         {"12 2^30 - 1 words in one run, whole", "12 2^30 - 1 words in one run, a word a column",
          "12 1,000,000 runs, whole", "12 1,000,000 runs, a word a column"})
        PrintSeconds(samples, row);

    if (board)
        std::printf("\n4 simulated board at 40000 kHz for %.0f s: %llu frames, %llu underruns, "
                    "%llu times the fill queue was empty\n",
                    options.BoardSeconds, (unsigned long long)board->Frames,
                    (unsigned long long)board->FramesWithStatus,
                    (unsigned long long)board->EmptyTakes);
    if (board)
        std::printf(
            "  the machine alone: of %llu sleeps to a deadline every 0.768 ms, %llu woke more than "
            "1.64 ms late (the FIFO's depth); the worst %.2f ms\n",
            (unsigned long long)wakeUps.WakeUps, (unsigned long long)wakeUps.Late,
            wakeUps.WorstNs / 1e6);

    if (paced)
        std::printf("\n8 ddsstream at 40000 kHz for %.0f s: %llu frames, %llu underruns, %.2f s "
                    "of CPU in %.2f s, exit status %d\n",
                    options.StreamSeconds, (unsigned long long)paced->Frames,
                    (unsigned long long)paced->Underruns, paced->CpuSeconds, paced->WallSeconds,
                    paced->ExitStatus);

    if (pacedPlay)
        std::printf("\n10 ddsstream --play from a pipe at 40000 kHz for %.0f s: %llu frames, %llu "
                    "underruns, the fill queue found empty %llu times, exit status %d\n",
                    options.StreamSeconds, (unsigned long long)pacedPlay->Frames,
                    (unsigned long long)pacedPlay->Underruns,
                    (unsigned long long)pacedPlay->EmptyTakes, pacedPlay->ExitStatus);

    std::printf("\n%-48s %10s   %s\n", "Ratio (median of the rounds' ratios)", "value", "goal");
    for (const size_t words : {SmallTable, LargeTable}) {
        PrintRatio(samples, Rows("3 consumer thread / 2 baseline", words),
                   Rows("3 pipeline, consumer thread", words), Rows("2 baseline", words), 20, true);
        PrintRatio(samples, Rows("3 window / 2 baseline", words), Rows("3 pipeline, window", words),
                   Rows("2 baseline", words), 20, true);
    }
    for (const size_t words : {SmallTable, LargeTable}) {
        PrintRatio(samples, Rows("3 consumer thread / 1 ceiling", words),
                   Rows("3 pipeline, consumer thread", words),
                   "1 ceiling: one thread, one reused buffer", 0.25, true);
        PrintRatio(samples, Rows("3 window / 1 ceiling", words), Rows("3 pipeline, window", words),
                   "1 ceiling: one thread, one reused buffer", 0.25, true);
    }
    // The one ratio in this part where smaller is better: loading may take at most ten times as
    // long as reading the same file.
    PrintRatio(samples, "6 LoadPattern / read", "6 LoadPattern, 1,000,000 lines",
               "6 read the same file", 10, false);
    for (const size_t words : {SmallTable, LargeTable})
        PrintRatio(samples, Rows("8 ddsstream / 3 consumer thread", words),
                   Rows("8 ddsstream, unpaced", words), Rows("3 pipeline, consumer thread", words),
                   0.9, true);
    if (options.Wants(11)) {
        // The gross ratio is printed without a goal, since it includes both start-ups; the goal of
        // 1.1 applies to the net ratio below it.
        const std::vector<double> gross = Ratios(samples, PythonRun, StreamRun);
        if (!gross.empty())
            std::printf("%-48s %10.2f\n", "11 python3 / ddsstream CPU, gross", Median(gross));
        PrintRatio(samples, "11 python3 / ddsstream CPU, net of start-ups", PythonNet, StreamNet,
                   1.1, false);
    }
    if (options.Wants(9))
        PrintRatio(samples, "9 play page cache / table", "9 ddsstream --play, page cache",
                   "9 ddsstream, table", 0.7, true);
    if (pacedPlay)
        PrintCount("10 --play pipe, fill queue found empty", pacedPlay->EmptyTakes);
    if (paced) {
        // Divided by the measured wall time, not by the seconds asked for: 0.3 s of CPU in 20 s is
        // 1.5 %, within the goal of 2. The lower bound keeps a wall time of zero from becoming a
        // division by zero.
        const double percent = 100 * paced->CpuSeconds / std::max(paced->WallSeconds, 1e-9);
        std::printf("%-48s %10.2f   <= %-6g %s\n", "8 ddsstream CPU at 40000 kHz, % of one core",
                    percent, 2.0, percent <= 2 ? "met" : "NOT MET");
    }
    // What follows belongs to figure 4, so lines for other figures have to go above this return.
    if (!board)
        return;
    PrintCount("4 underruns", board->FramesWithStatus);
    PrintCount("4 fill queue found empty", board->EmptyTakes);
}

// 7: the CPU of a paced run, thread by thread, as a percentage of one core,
// beside the floor: what the ceiling's single copying thread would spend on
// the same frames.
void PrintPacedCost(const char* how, const PacedCost& cost, double ceilingFramesPerSecond,
                    double wakeFloorPercent)
{
    // CPU seconds over the run's length: 0.6 s in a run of 20 s is 3 % of one core. Several busy
    // threads together can exceed 100.
    const auto percent = [&](double seconds) { return 100.0 * seconds / cost.Seconds; };
    std::printf("\n7 paced run at 40000 kHz, %s, %.0f s: %.0f frames/s\n", how, cost.Seconds,
                cost.Frames / cost.Seconds);
    std::printf("  %-46s %8s\n", "thread", "% core");
    for (const auto& [name, seconds] : cost.Used.ThreadSeconds)
        if (seconds > 0)
            std::printf("  %-46s %8.2f\n", name.c_str(), percent(seconds));
    // The share of a second the ceiling's thread needs for one second's frames. At the frame pace
    // of about 1302 frames/s, a ceiling of 130,200 frames/s gives 1 %. The ceiling must not be
    // zero, which main ensures by measuring the floors before it prints.
    const double floor = 100.0 * (cost.Frames / cost.Seconds) / ceilingFramesPerSecond;
    const double total = percent(cost.Used.ProcessSeconds);
    std::printf("  %-46s %8.2f   goal <= 3   %s\n", "the whole process", total,
                total <= 3 ? "met" : "NOT MET");
    // The X server's CPU is not in the total above, as it is spent in another process, so it is
    // listed apart with a goal of its own.
    if (cost.OnXServer) {
        const double xServer = percent(cost.XServerSeconds);
        std::printf("  %-46s %8.2f   goal < 1    %s\n", "the X server, another process", xServer,
                    xServer < 1 ? "met" : "NOT MET");
    }
    std::printf("  %-46s %8.2f\n", "the floor: the ceiling's copies of those frames", floor);
    std::printf("  %-46s %8.1f\n", "ratio to the floor", total / floor);
    std::printf("  %-46s %8.2f\n", "a bare thread woken at the frame pace", wakeFloorPercent);
}

// Beside 7 and 8: what a paced run cannot spend less than here, each part
// measured alone, in turns with the runs of 7 so that what else the machine
// does falls on both alike.
struct PacedFloors {
    // Common divisor of the three CPU sums below. It holds for each of them only if each is
    // measured for the same time in the same turns, so the window must be passed either to all
    // turns or to none, as main does.
    double Seconds = 0;                // each part's measuring time, summed over the turns
    double WakeUpSeconds = 0;          // a bare thread woken at the frame pace
    double PacedCopySeconds = 0;       // the write thread's copies, paced, into a run's buffers
    double ReadoutSeconds = 0;         // the window's four read-outs set every batch
    bool Readouts = false;             // whether the last was measured
    // Zero also means not measured yet, which is how MeasurePacedFloors knows to take it in the
    // first turn and skip it later.
    double CeilingFramesPerSecond = 0; // figure 1's one copying thread, measured once
    // Needs at least one turn measured before, as Seconds starts at zero; main measures the floors
    // before it prints any of them.
    double Percent(double cpuSeconds) const { return 100.0 * cpuSeconds / Seconds; }
};

// Adds one turn of `seconds` for each part.
void MeasurePacedFloors(PacedFloors& floors, double seconds, WindowBench* window)
{
    std::fprintf(stderr, "the floors at 40000 kHz for %.0f s each...\n", seconds);
    const PatternTable pattern = NumberedPattern(1024);
    // Added once per turn, and the parts below are each run for this same time. Three turns of 10
    // s make 30 here, against which each part's summed CPU is divided.
    floors.Seconds += seconds;
    floors.WakeUpSeconds += LateWakeUps(FramePeriodNs, FifoSlackNs, seconds).CpuSeconds;
    floors.PacedCopySeconds += PacedCopyCpuSeconds(RunTable(pattern), FramePeriodNs, seconds);
    if (window) {
        // The period comes from the constant the display uses, while PrintFloorRatios names it as
        // 16 ms in fixed text; a new period needs a new label there.
        floors.ReadoutSeconds += window->ReadoutRepaintCpuSeconds(
            pattern, int(DisplayFrameBatches.Period.count()), seconds);
        floors.Readouts = true;
    }
    if (floors.CeilingFramesPerSecond == 0)
        floors.CeilingFramesPerSecond = CeilingFramesPerSecond(1.0);
}

void PrintFloorRatios(const PacedFloors& floors, const std::optional<PacedCost>& windowCost,
                      const std::optional<PacedCost>& consumerCost,
                      const std::optional<StreamProgramFigures>& paced)
{
    const double wakeUps = floors.Percent(floors.WakeUpSeconds);
    const double pacedCopies = floors.Percent(floors.PacedCopySeconds);
    const double readouts = floors.Percent(floors.ReadoutSeconds);
    // What the ceiling's thread spends on the frames of the frame pace.
    const double hotCopies = 100.0 * (1e9 / double(FramePeriodNs)) / floors.CeilingFramesPerSecond;
    std::printf("\nFloors at 40000 kHz, each measured alone (%% of one core)\n");
    std::printf("  %-58s %8.2f\n", "a: a bare thread woken at the frame pace", wakeUps);
    std::printf("  %-58s %8.2f\n", "b: the ceiling's copies of those frames, one hot buffer",
                hotCopies);
    std::printf("  %-58s %8.2f\n", "c: the same copies paced as the write thread makes them",
                pacedCopies);
    if (floors.Readouts)
        std::printf("  %-58s %8.2f\n", "d: the window's four read-outs set every 16 ms, no run",
                    readouts);
    // Two estimates of the least a run can cost, differing in how the copying was measured: in one
    // go on a hot buffer, or paced with pauses between frames. With a = 1.0, b = 1.0 and c = 1.5,
    // a run costing 3.0 % is 1.50 times the first and 1.20 times the second.
    const double ab = wakeUps + hotCopies;
    const double ac = wakeUps + pacedCopies;
    std::printf("\n%-42s %8s %8s %8s %9s   %s\n", "Paced cost against its floors", "% core",
                "/ (a+b)", "/ (a+c)", "/ (a+c+d)", "goal");
    // The goals are the front ends': the consumer thread stands in for
    // none, and is shown for comparison.
    const auto row = [&](const char* name, double cost, bool window, double goal) {
        std::printf("%-42s %8.2f %8.2f %8.2f", name, cost, cost / ab, cost / ac);
        // A window run also has to set its read-outs, so d joins its floor and the goal is judged
        // against a+c+d. The other rows are judged against a+c and leave that column blank.
        const double floor = window ? ac + readouts : ac;
        if (window)
            std::printf(" %9.2f", cost / floor);
        else
            std::printf(" %9s", "");
        // A goal of zero marks a row shown for comparison, which gets no verdict.
        if (goal > 0)
            std::printf("   <= %-4g %s", goal, cost / floor <= goal ? "met" : "NOT MET");
        std::printf("\n");
    };
    const auto percent = [](const PacedCost& cost) {
        return 100.0 * cost.Used.ProcessSeconds / cost.Seconds;
    };
    // Without the read-outs' floor the window's row would be measured against too little, so it is
    // left out; main measures that floor in the same turns as the window's runs.
    if (windowCost && floors.Readouts) {
        const bool onXServer = windowCost->OnXServer;
        row(onXServer ? "7 the window on the X server" : "7 the window (offscreen)",
            percent(*windowCost), true, onXServer ? 1.5 : 1.2);
    }
    if (consumerCost)
        row("7 a consumer thread", percent(*consumerCost), false, 0);
    if (paced)
        row("8 ddsstream", 100.0 * paced->CpuSeconds / std::max(paced->WallSeconds, 1e-9), false,
            1.2);
}

// 7 with the window, as it is and with the "Run statistics" window open,
// each this many times in turn.
constexpr int StatisticsTurns = 3;

// Sums the turns of one kind of run. Both the CPU and the seconds are summed, so percentages taken
// later are those of all the turns together: 0.3 s and 0.5 s of CPU in two runs of 10 s give 0.8 /
// 20 = 4 %.
void Add(std::optional<PacedCost>& total, const PacedCost& part)
{
    if (!total) {
        // The first part is copied whole, which also sets OnXServer; later parts add to the sums
        // and leave that flag alone, so all parts must come from the same kind of window.
        total = part;
        return;
    }
    for (const auto& [name, seconds] : part.Used.ThreadSeconds)
        total->Used.ThreadSeconds[name] += seconds;
    total->Used.ProcessSeconds += part.Used.ProcessSeconds;
    total->Seconds += part.Seconds;
    total->Frames += part.Frames;
    total->XServerSeconds += part.XServerSeconds;
}

// 7 with the window both ways in one bench run, thread by thread; the
// statistics window may add 1 % of one core.
void PrintStatisticsCost(const PacedCost& plain, const PacedCost& open)
{
    const auto percent = [](const PacedCost& cost, double seconds) {
        return 100.0 * seconds / cost.Seconds;
    };
    std::printf("\n7 paced run at 40000 kHz through the window (%s), %d turns of "
                "%.0f s each way: %.0f and %.0f frames/s\n",
                plain.OnXServer ? "on the X server" : "offscreen", StatisticsTurns,
                plain.Seconds / StatisticsTurns, plain.Frames / plain.Seconds,
                open.Frames / open.Seconds);
    std::printf("  %-36s %8s %28s\n", "thread", "window", "window + Run statistics open");
    // Merges the threads of both kinds of run by name. A thread found in one kind alone keeps 0
    // for the other, so it still gets a line instead of being lost.
    std::map<std::string, std::pair<double, double>> threads;
    for (const auto& [name, seconds] : plain.Used.ThreadSeconds)
        threads[name].first = seconds;
    for (const auto& [name, seconds] : open.Used.ThreadSeconds)
        threads[name].second = seconds;
    for (const auto& [name, seconds] : threads)
        if (seconds.first > 0 || seconds.second > 0)
            std::printf("  %-36s %8.2f %28.2f\n", name.c_str(), percent(plain, seconds.first),
                        percent(open, seconds.second));
    // The goal is on a difference in points of one core, not on a ratio: from 2.10 to 2.90 the
    // statistics window adds 0.80, which is met.
    const double before = percent(plain, plain.Used.ProcessSeconds);
    const double after = percent(open, open.Used.ProcessSeconds);
    std::printf("  %-36s %8.2f %28.2f\n", "the whole process", before, after);
    std::printf("  %-36s %37.2f   goal <= 1   %s\n", "added by the statistics window",
                after - before, after - before <= 1 ? "met" : "NOT MET");
}

} // namespace

// Measures everything first and prints the tables at the end; progress goes to standard error
// meanwhile, which keeps it out of a redirected table. The pattern files must exist before the
// rounds and stay until the last child has run, and the floors must be known before figures 7 and
// 8 are printed.
int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    // The program runs raised; so does every figure here, alike.
    platform::RaiseProcessPriority();

    if (options.SoakSeconds) {
        WindowBench window(argc, argv);
        window.SoakMemory(NumberedPattern(LargeTable), *options.SoakSeconds);
        return 0;
    }

    if (options.Wants(11))
        FindPythonModule();
    PatternFiles files;
    // Each pair gives the field that receives the path and the length that goes into the file's
    // name. The 0 for Raw merely keeps its name apart from Large's, as both hold LargeTable words.
    // The process id in the name keeps two benchmarks running at once from overwriting each
    // other's files.
    for (const auto& [path, words] :
         {std::pair{&files.Small, SmallTable}, std::pair{&files.Large, LargeTable},
          std::pair{&files.Paced, size_t{1024}}, std::pair{&files.Raw, size_t{0}}}) {
        *path =
            (std::filesystem::temp_directory_path()
             / ("ddsgen_bench_" + std::to_string(getpid()) + "_" + std::to_string(words) + ".txt"))
                .string();
        // Closed at the end of each turn of the loop, on the `continue` path too, so the text is
        // completely written before a measurement or a child opens it.
        std::ofstream file(*path, std::ios::binary);
        if (path != &files.Raw) {
            file << PatternFileText(NumberedPattern(words));
            continue;
        }
        for (const uint16_t word : NumberedPattern(LargeTable)) {
            // Low byte first: 0x1234 is written as 0x34, 0x12. This is the opposite of the order
            // UploadMessage uses for the server.
            const char bytes[2] = {char(word & 0xFF), char(word >> 8)};
            file.write(bytes, 2);
        }
    }
    // One window serves all the rounds and figure 7. It stays empty with --no-window, and the code
    // below tests it before each use.
    std::optional<WindowBench> window;
    if (options.Window)
        window.emplace(argc, argv, options.XServer);

    Samples samples;
    for (int round = 1; round <= options.Runs; ++round) {
        std::fprintf(stderr, "round %d of %d...\n", round, options.Runs);
        OneRound(options, window ? &*window : nullptr, files, samples);
    }
    std::optional<RunFigures> board;
    WakeUpFigures wakeUps;
    if (options.Wants(4)) {
        std::fprintf(stderr, "simulated board at 40000 kHz for %.0f s...\n", options.BoardSeconds);
        const PatternTable pattern = NumberedPattern(1024);
        const auto real = MakeRealPipeline(pattern);
        // This call takes the clock in Hz, whereas the ddsstream and window runs take 40000 in
        // kHz. The status passed here is the one counted in FramesWithStatus, which is why
        // PrintTable can call that number underruns.
        board =
            RunWithConsumer(*real, 40'000'000.0, options.BoardSeconds, VELMAR_SIM_STATUS_UNDERRUN);
        wakeUps = LateWakeUps(FramePeriodNs, FifoSlackNs, options.BoardSeconds);
    }
    // The first two are set together in the turns below, so a value in `windowCost` implies one in
    // `statisticsCost`; the printing at the end depends on that.
    std::optional<PacedCost> windowCost, statisticsCost, consumerCost;
    PacedFloors floors;
    if (options.Wants(7)) {
        std::fprintf(stderr, "paced runs at 40000 kHz for %.0f s...\n", options.CostSeconds);
        const PatternTable pattern = NumberedPattern(1024);
        if (window) {
            // In turns, so that what else the machine does meanwhile falls
            // on each alike.
            for (int turn = 0; turn < StatisticsTurns; ++turn) {
                Add(windowCost, window->PacedRunCost(pattern, 40000, options.CostSeconds));
                Add(statisticsCost,
                    window->PacedRunCost(pattern, 40000, options.CostSeconds, true));
                // Inside the turn, so the floors are spread over the same stretch of time as the
                // runs they are compared with.
                MeasurePacedFloors(floors, options.CostSeconds, &*window);
            }
        }
        // Measured with or without a window, so whenever figure 7 is wanted this has a value to
        // print.
        consumerCost = PacedCostWithConsumer(pattern, 40'000'000.0, options.CostSeconds);
    }
    std::optional<StreamProgramFigures> paced;
    if (options.Wants(8)) {
        std::fprintf(stderr, "ddsstream at 40000 kHz for %.0f s...\n", options.StreamSeconds);
        paced = RunStreamProgram(files.Paced, 40000, options.StreamSeconds);
    }
    std::optional<StreamProgramFigures> pacedPlay;
    // 10 on its own: no rounds, only the run at 40000 kHz.
    if (options.Wants(10)) {
        std::fprintf(stderr, "ddsstream --play from a pipe at 40000 kHz for %.0f s...\n",
                     options.StreamSeconds);
        pacedPlay = PlayStreamProgram(files.Raw, true, 40000, options.StreamSeconds);
    }
    std::optional<ScpiLoadFigures> scpiLoad;
    // 13 on its own too: the uploads take the rounds, the runs none.
    if (options.Wants(13)) {
        std::fprintf(stderr,
                     "ddsscpi at 40000 kHz, quiet and loaded, then ddsstream, %.0f s each...\n",
                     options.ScpiSeconds());
        // The file and the table hold the same 1024 words: ddsstream loads the first and the
        // server is sent the second, so their CPU is compared on the same pattern.
        scpiLoad = MeasureScpiLoad(files.Paced, NumberedPattern(1024), options.ScpiSeconds(),
                                   options.Runs);
    }
    // Placed after the last run that opens one of these files; the floors below make their own
    // pattern in memory.
    for (const std::string* path : {&files.Small, &files.Large, &files.Paced, &files.Raw})
        std::filesystem::remove(*path);

    // The simulated board, like a driver waiting for its FIFO, puts the
    // stream thread to sleep once per frame; that and the rest of the work
    // a run cannot do without, each alone, unless the turns of 7 measured it.
    if ((options.Wants(7) || options.Wants(8)) && floors.Seconds == 0)
        MeasurePacedFloors(floors, options.CostSeconds, nullptr);

    PrintTable(options, samples, board, wakeUps, paced, pacedPlay);
    if (options.Wants(7)) {
        const double ceiling = floors.CeilingFramesPerSecond;
        if (windowCost) {
            PrintPacedCost(options.XServer ? "through the window on the X server"
                                           : "through the window (offscreen)",
                           *windowCost, ceiling, floors.Percent(floors.WakeUpSeconds));
            // The consumer thread's run has no counterpart with the statistics window, so this
            // comparison is made for the window alone.
            PrintStatisticsCost(*windowCost, *statisticsCost);
        }
        PrintPacedCost("through a consumer thread", *consumerCost, ceiling,
                       floors.Percent(floors.WakeUpSeconds));
    }
    // Zero seconds means that neither figure 7 nor 8 was asked for; the test also keeps Percent
    // from dividing by zero.
    if (floors.Seconds > 0)
        PrintFloorRatios(floors, windowCost, consumerCost, paced);
    if (scpiLoad)
        PrintScpiLoad(*scpiLoad);
    // Zero says that the figures were taken, not that the goals were met: a missed goal shows as
    // NOT MET in the output and does not change the exit status.
    return 0;
}

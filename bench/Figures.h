// SPDX-License-Identifier: MIT
// The measurements the benchmark table is made of.
#pragma once

#include "bench/CpuUse.h"
#include "bench/ScpiClients.h"
#include "pattern/Pattern.h"
#include "pattern/RunCursor.h"
#include "pattern/RunTable.h"
#include "run/ReportQueue.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// 1. One thread copying frames from an already expanded pattern into one
// reused buffer: frames per second.
double CeilingFramesPerSecond(double seconds);

// A three-thread pipeline that posts one report per frame to a queue.
class PipelineUnderTest {
public:
    virtual ~PipelineUnderTest() = default;
    // Opens board 0 at `clockHz`, starts the threads and waits for the fill
    // queue to be primed; the stream thread starts last.
    virtual void Start(ReportQueue& reports, double clockHz) = 0;
    // Ends the threads and closes the board the way Stop does.
    virtual void Stop() = 0;
    // How often the stream thread found the fill queue empty.
    virtual uint64_t EmptyTakes() const { return 0; }
};

// 2. The design written as literally as possible.
std::unique_ptr<PipelineUnderTest> MakeBaseline(const PatternTable& pattern);
// 3. The program's own thread classes and queues.
std::unique_ptr<PipelineUnderTest> MakeRealPipeline(const PatternTable& pattern);

// 3, the fill alone: frames per second one thread fills from `table` with
// a cursor of `mode`, as the write thread does, into one reused frame.
double FillFramesPerSecond(const RunTable& table, RunCursor::Mode mode, double seconds);

struct RunFigures {
    double FramesPerSecond = 0;
    uint64_t Frames = 0;
    uint64_t FramesWithStatus = 0; // reports carrying the status asked for
    uint64_t EmptyTakes = 0;
};

// Runs `pipeline` on board 0 at `clockHz` for `seconds`, a consumer thread
// taking every report; counts the reports that carry `status`.
RunFigures RunWithConsumer(PipelineUnderTest& pipeline, double clockHz, double seconds,
                           uint32_t status = 0xFFFFFFFF);

// 7. What a paced run costs: the CPU used over `seconds` of a run at
// `clockHz` on the simulated board, counted from one second after Start.
struct PacedCost {
    CpuUse Used;
    bool OnXServer = false;    // the window's, not offscreen
    double XServerSeconds = 0; // the X server's CPU meanwhile
    double Seconds = 0;
    uint64_t Frames = 0;
};
// With a consumer thread taking the reports (the headless runner's part).
PacedCost PacedCostWithConsumer(const PatternTable& pattern, double clockHz, double seconds);

// Beside 4: a thread sleeping to deadlines `periodNs` apart for `seconds`;
// how often it woke more than `toleranceNs` late, and the worst.
struct WakeUpFigures {
    uint64_t WakeUps = 0;
    uint64_t Late = 0;
    int64_t WorstNs = 0;
    double CpuSeconds = 0; // what the sleeping thread itself cost
};
WakeUpFigures LateWakeUps(int64_t periodNs, int64_t toleranceNs, double seconds);
// Beside 7 and 8: the CPU seconds a thread spends copying frames from
// `table` at one frame per `periodNs` for `seconds`, as the write thread
// does (a batch at a time, into as many buffers as a run holds at once).
double PacedCopyCpuSeconds(const RunTable& table, int64_t periodNs, double seconds);

// 8. The ddsstream program beside the benchmark, run on the simulated board
// for `seconds` with the pattern file at `clockKhz` (0: unpaced): its
// frames, the CPU time it used (its threads' and the board's) and its
// exit status; quiet (--json -q) unless `intervals`.
struct StreamProgramFigures {
    uint64_t Frames = 0;
    double RunSeconds = 0;
    double FramesPerSecond = 0;
    double CpuSeconds = 0;
    double WallSeconds = 0;          // from its start to its end, as the benchmark saw them
    double RunThreadsCpuSeconds = 0; // its threads named "ddsgen-" (the pipeline's), when asked
    uint64_t Underruns = 0;
    uint64_t EmptyTakes = 0; // a played input's: the fill queue found empty
    int ExitStatus = -1;
};
// With `runThreads`, the CPU of the pipeline's threads is counted too.
StreamProgramFigures RunStreamProgram(const std::string& patternFile, uint32_t clockKhz,
                                      double seconds, bool intervals = false,
                                      bool runThreads = false);
// 9. The same with `--play` on a raw file of words from the page cache,
// played over and over; or, with `fromPipe`, from a pipe that another
// process feeds (cat /dev/zero; the file is not used then).
StreamProgramFigures PlayStreamProgram(const std::string& rawFile, bool fromPipe, uint32_t clockKhz,
                                       double seconds);

// 11. The same run driven from Python: a script that runs the pattern file
// with ddsgen.Run for `seconds`, taking every period from intervals(), and
// prints the summary. Main thread; FindPythonModule first.
StreamProgramFigures RunPythonProgram(const std::string& patternFile, uint32_t clockKhz,
                                      double seconds);
// Main thread, once: puts the build tree's module (build/python) first on
// the PYTHONPATH the children inherit.
void FindPythonModule();
// 11. The floors: python3 -c "import ddsgen", and ddsstream --list (the
// program started, its libraries loaded, the boards listed; no run).
StreamProgramFigures PythonStartUp();
StreamProgramFigures StreamProgramStartUp();

// 13. The ddsscpi server beside the benchmark, a process of its own on the
// simulated board (its board locks in a scratch folder), and ddsstream
// after it in the same sitting. Main thread.
struct ScpiRunFigures {
    double CpuSeconds = 0;           // the server's, from OUTPut ON to OUTPut OFF answered
    double RunThreadsCpuSeconds = 0; // of that, the pipeline's threads ("ddsgen-")
    double Seconds = 0;              // that window's
    uint64_t Frames = 0;
    uint64_t FailedFrames = 0;          // MEASure:FAILed?: frames the board reported a fault of
    std::optional<uint64_t> EmptyTakes; // MEASure:EMPTy? before OUTPut OFF, if answered
};
struct ScpiLoadFigures {
    double Seconds = 0; // of each run
    // A run with none but the client that set it up, then one with the
    // pollers and the garbage senders.
    ScpiRunFigures Quiet, Loaded;
    std::vector<uint32_t> RoundTripNs; // every poller's answered queries
    uint64_t FailedQueries = 0;
    uint64_t PollerConnections = 0;
    std::string LastRate;
    GarbageTally Garbage; // the senders' summed
    // Each round's 64 MiB upload (its message's bytes), to the server and
    // to a bare reader thread of the benchmark.
    size_t UploadBytes = 0;
    std::vector<double> ServerUploadSeconds, BareUploadSeconds;
    // What a first upload cannot spend less than besides the bare reader's
    // time: mapping new pages for the block and for its table of runs.
    std::vector<double> NewPagesSeconds;
    int ServerExitStatus = -1;
    StreamProgramFigures Stream; // ddsstream --clock 40000 for the same seconds
    std::vector<std::string> Problems;
};
// The uploads (`uploadRounds` of them), then `pattern` (the words of
// `patternFile`) run at 40000 kHz for `seconds` twice, quiet and loaded;
// the server's part bounded by deadlines (the loaded run's and all after
// it within `seconds` + 30 s), past which the server is killed and the
// failure listed; then ddsstream on `patternFile` at 40000 kHz.
ScpiLoadFigures MeasureScpiLoad(const std::string& patternFile, const PatternTable& pattern,
                                double seconds, int uploadRounds);
void PrintScpiLoad(const ScpiLoadFigures& figures);

// 5. The report arithmetic and texts alone: reports per second.
double ReportArithmeticPerSecond(double seconds);

// 6. Seconds per LoadPattern of the file, and per plain read of it.
struct LoadFigures {
    double LoadSeconds = 0;
    double ReadSeconds = 0;
};
LoadFigures LoadAgainstRead(const std::string& fileName, double seconds);

// 6. The longest table in one line, "FFFFx$3FFFFFFF": seconds per load and
// the heap bytes the loaded table holds.
struct LongestTableFigures {
    double LoadSeconds = 0;
    size_t TableBytes = 0;
};
LongestTableFigures LoadLongestTable(double seconds);

// 12. Seconds per repaint of a 1600 x 600 pattern view showing `table`
// as lanes, whole or at a word a column; a WindowBench's application
// alive.
double PatternViewRepaintSeconds(const std::shared_ptr<const RunTable>& table, bool singleWords,
                                 double seconds);

// The window variants; the one application object lives inside.
class WindowBench {
public:
    // Offscreen; or, given the X server's process id, on the X server that
    // DISPLAY names, whose CPU the paced runs then count too.
    WindowBench(int& argc, char** argv, std::optional<int> xServerPid = std::nullopt);
    ~WindowBench();

    struct Run {
        double FramesPerSecond = 0;
        size_t MaxPending = 0;       // most reports seen waiting in the queue
        size_t PendingAfterStop = 0; // must be 0: every report was handled
    };
    // 3 with the window: Start and Stop clicked on a window that loaded a
    // pattern file of `pattern`, the clock at external.
    Run Frames(const PatternTable& pattern, double seconds);
    // 5 with the window: WMFrameDone called one report after another.
    double HandlerReportsPerSecond(double seconds);
    // 7 with the window: a paced run at `clockKHz` clicked on the slider,
    // with the "Run statistics" window open throughout or not.
    PacedCost PacedRunCost(const PatternTable& pattern, int clockKHz, double seconds,
                           bool statisticsOpen = false);
    // Beside 7: the CPU seconds of the window's thread over `seconds` while,
    // with no run, its four read-outs are given texts such as a run shows
    // every `periodMs`.
    double ReadoutRepaintCpuSeconds(const PatternTable& pattern, int periodMs, double seconds);
    // An unpaced run of `seconds`: resident memory sampled once a second.
    void SoakMemory(const PatternTable& pattern, double seconds);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace bench

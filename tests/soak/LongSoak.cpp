// SPDX-License-Identifier: MIT
// The long soak behind `make soak`, never part of `make test`: SOAK_CYCLES
// Start/Stop cycles (default 1,000) with failing and short frames, then one
// continuous run of SOAK_SECONDS (default 3,600) at 40000 kHz, all through
// the window (offscreen) on the simulated board with its continuity check on.
// It passes when no frame broke the board's count (status 1009, counted at
// the board and watched in the title), resident memory stays within 10 MB
// after the first minute of the run, and the window has handled every report
// once Stop has returned. Under AddressSanitizer the memory is shown but not
// judged (its quarantine holds freed frames; leaks are LeakSanitizer's). Prints its figures and one
// closing line; exits 1 on a failed check, 2 on a bad setting.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "SoakWindow.h"
#include "board/tally/BoardTally.h"

namespace {

constexpr int RunClockKHz = 40000;
constexpr double MemorySpreadLimitMB = 10.0;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryJudged = false;
#else
constexpr bool MemoryJudged = true;
#endif
// Memory counts from the first minute on (from the first quarter of a run
// shorter than four minutes).
constexpr int MemorySettleSeconds = 60;

long Setting(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) {
        std::fprintf(stderr, "%s=%s is not a count\n", name, text);
        std::exit(2);
    }
    return value;
}

double ResidentMB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Lets the window handle what is still queued; the reports left (0 when
// every one was handled).
size_t DrainReports(TMainForm& form)
{
    QElapsedTimer waited;
    waited.start();
    while (form.Reports().Pending() > 0 && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    return form.Reports().Pending();
}

struct Checks {
    int Passed = 0;
    int Failed = 0;
    void Check(bool ok, const std::string& what)
    {
        std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
        ++(ok ? Passed : Failed);
    }
};

struct CyclesResult {
    BoardTally Board;
    double Seconds = 0;
    bool AllStopped = true;
    size_t ReportsLeft = 0;
    bool BreakInTitle = false;
};

// Start/Stop cycles of a few frames each, stopped at ever different points,
// alternating the external clock and 40000 kHz.
CyclesResult StartStopCycles(long cycles)
{
    Soak soak;
    InjectFailingAndShortFrames(soak.Environment);
    CyclesResult result;
    QElapsedTimer clock;
    clock.start();
    const BoardTally before = BoardTallySoFar();
    for (long cycle = 0; cycle < cycles; ++cycle) {
        soak.SetClockKHz(ClockKHzOfRun(int(cycle)));
        const uint64_t frames = BoardTallySoFar().Frames;
        soak.Click("StartOutButton");
        const uint64_t wanted = frames + 1 + uint64_t(cycle % 4);
        if (!QTest::qWaitFor([&] { return BoardTallySoFar().Frames >= wanted; }, 10000)) {
            std::printf("cycle %ld: no frames in 10 s\n", cycle);
            result.AllStopped = false;
        }
        QTest::qWait(int(cycle % 3));
        soak.Click("StopButton");
        if (soak.LastStatusLine() != QStringLiteral("Stopped.")) {
            std::printf("cycle %ld did not stop: %s\n", cycle, qPrintable(soak.LastStatusLine()));
            result.AllStopped = false;
            break;
        }
        result.ReportsLeft = std::max(result.ReportsLeft, DrainReports(*soak.Form));
        if ((cycle + 1) % 100 == 0)
            std::printf("  %ld cycles\n", cycle + 1);
    }
    result.Board = BoardTallySoFar() - before;
    result.Seconds = double(clock.elapsed()) / 1000.0;
    result.BreakInTitle = soak.Titles.contains(Discontinuity);
    return result;
}

struct RunResult {
    BoardTally Board;
    double Seconds = 0;
    double FirstMB = 0, LowestMB = 1e9, HighestMB = 0;
    int SettleSeconds = 0;
    size_t MaxPending = 0;
    size_t ReportsLeft = 0;
    bool Stopped = false;
    bool BreakInTitle = false;
};

// One run at 40000 kHz for `seconds`, with a sample every second.
RunResult ContinuousRun(long seconds)
{
    Soak soak;
    soak.SetClockKHz(RunClockKHz);
    RunResult result;
    result.SettleSeconds = int(std::min<long>(MemorySettleSeconds, seconds / 4));
    const int reportEvery = int(std::max<long>(10, seconds / 12));
    QObject::connect(soak.Form.get(), &QWidget::windowTitleChanged, soak.Form.get(),
                     [&](const QString& title) {
                         if (title == Discontinuity)
                             result.BreakInTitle = true;
                     });
    const BoardTally before = BoardTallySoFar();
    soak.Click("StartOutButton");
    QElapsedTimer clock;
    clock.start();
    int second = 0;
    QEventLoop loop;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        result.MaxPending = std::max(result.MaxPending, soak.Form->Reports().Pending());
        if (clock.elapsed() < (second + 1) * 1000LL)
            return;
        ++second;
        const double resident = ResidentMB();
        if (second == 1)
            result.FirstMB = resident;
        if (second > result.SettleSeconds) {
            result.LowestMB = std::min(result.LowestMB, resident);
            result.HighestMB = std::max(result.HighestMB, resident);
        }
        if (second % reportEvery == 0) {
            const BoardTally board = BoardTallySoFar() - before;
            std::printf("  %5d s: %.1f MB resident, %llu frames, %llu underruns, %llu breaks, "
                        "at most %zu reports waiting\n",
                        second, resident, (unsigned long long)board.Frames,
                        (unsigned long long)board.Underruns,
                        (unsigned long long)board.Discontinuities, result.MaxPending);
            std::fflush(stdout);
        }
        if (second >= seconds)
            loop.quit();
    });
    sampler.start(10);
    if (seconds > 0)
        loop.exec();
    result.Seconds = double(clock.elapsed()) / 1000.0;
    soak.Click("StopButton");
    result.Stopped = soak.LastStatusLine() == QStringLiteral("Stopped.");
    result.ReportsLeft = DrainReports(*soak.Form);
    result.Board = BoardTallySoFar() - before;
    result.BreakInTitle = result.BreakInTitle || soak.Titles.contains(Discontinuity);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const long cycles = Setting("SOAK_CYCLES", 1000);
    const long seconds = Setting("SOAK_SECONDS", 3600);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::printf("%ld Start/Stop cycles with failing and short frames\n", cycles);
    const CyclesResult cyclesResult = StartStopCycles(cycles);
    const BoardTally& c = cyclesResult.Board;
    std::printf("  %llu frames in %.1f s: %llu failed, %llu short, %llu underruns, %llu breaks "
                "of the count; at most %zu reports left after a Stop\n",
                (unsigned long long)c.Frames, cyclesResult.Seconds, (unsigned long long)c.Failed,
                (unsigned long long)c.Short, (unsigned long long)c.Underruns,
                (unsigned long long)c.Discontinuities, cyclesResult.ReportsLeft);

    std::printf("One run of %ld s at %d kHz\n", seconds, RunClockKHz);
    const RunResult run = ContinuousRun(seconds);
    const BoardTally& r = run.Board;
    const double spread = run.HighestMB >= run.LowestMB ? run.HighestMB - run.LowestMB : 0.0;
    std::printf("  %llu frames in %.0f s (%.0f frames/s): %llu underruns, %llu failed, %llu "
                "breaks of the count; at most %zu reports waiting, %zu left after Stop\n",
                (unsigned long long)r.Frames, run.Seconds,
                run.Seconds > 0 ? double(r.Frames) / run.Seconds : 0.0,
                (unsigned long long)r.Underruns, (unsigned long long)r.Failed,
                (unsigned long long)r.Discontinuities, run.MaxPending, run.ReportsLeft);
    std::printf("  resident memory after 1 s %.1f MB; after %d s lowest %.1f MB, highest %.1f "
                "MB: spread %.1f MB%s\n",
                run.FirstMB, run.SettleSeconds, run.LowestMB, run.HighestMB, spread,
                MemoryJudged ? "" : " (not judged under AddressSanitizer)");

    Checks checks;
    checks.Check(cyclesResult.AllStopped, "every cycle sent frames and ended with \"Stopped.\"");
    checks.Check(cycles == 0 || (c.Failed > 0 && c.Short > 0),
                 "the cycles' failing and short frames reached the board");
    checks.Check(c.Discontinuities == 0 && !cyclesResult.BreakInTitle,
                 "no break of the count (1009) in the cycles");
    checks.Check(cyclesResult.ReportsLeft == 0, "every report of the cycles handled");
    checks.Check(run.Stopped, "the run ended with \"Stopped.\"");
    checks.Check(seconds == 0 || r.Frames > 0, "the run sent frames");
    checks.Check(r.Discontinuities == 0 && !run.BreakInTitle,
                 "no break of the count (1009) in the run");
    if (MemoryJudged)
        checks.Check(spread <= MemorySpreadLimitMB, "resident memory within 10 MB after the first "
                                                        + std::to_string(run.SettleSeconds)
                                                        + " s of the run");
    checks.Check(run.ReportsLeft == 0, "every report of the run handled");
    std::printf("Soak of %ld cycles and %.0f s at %d kHz: %llu frames, %llu breaks of the count, "
                "memory spread %.1f MB, %zu reports left\n",
                cycles, run.Seconds, RunClockKHz, (unsigned long long)(c.Frames + r.Frames),
                (unsigned long long)(c.Discontinuities + r.Discontinuities), spread,
                run.ReportsLeft);
    std::printf("%d passed, %d failed\n", checks.Passed, checks.Failed);
    return checks.Failed == 0 ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// 3, 5, 7 and the memory check with the real window, offscreen (or on an X
// server for 7): runs are
// started and stopped by clicking its buttons, and its event loop handles
// every report as the program does.
#include "app/Application.h"
#include "app/MainForm.h"
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "board/tally/BoardTally.h"
#include "report/readout/RateScale.h"
#include "report/readout/ReadoutTexts.h"
#include "stream/FrameConstants.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace bench {

struct WindowBench::State {
    // QApplication keeps a reference to the argc it is given, so it gets this member, declared
    // before it, and not a variable that could end sooner.
    int argc;
    QApplication application;
    std::optional<int> xServerPid;
    // this->argc is the member; plain argc would be the parameter of the same name.
    State(int& argc, char** argv, std::optional<int> xServerPid)
        : argc(argc), application(this->argc, argv), xServerPid(xServerPid)
    {
    }
};

namespace {

// A window started, as the program starts, in a folder whose DDS.txt holds
// `pattern`.
struct OpenWindow {
    // Declared before form, so the window is destroyed first and its folder is removed after it.
    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;

    explicit OpenWindow(const PatternTable& pattern)
    {
        const std::string text = PatternFileText(pattern);
        QFile file(folder.filePath(QStringLiteral("DDS.txt")));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
            qFatal("cannot write DDS.txt");
        // Closing flushes what QFile still buffers, before the window is built and looks for the
        // text.
        file.close();
        const QString previous = QDir::currentPath();
        // The window is built with the folder as current directory, where it finds DDS.txt; the
        // old directory is restored at once so that relative paths elsewhere keep their meaning.
        QDir::setCurrent(folder.path());
        form = std::make_unique<TMainForm>();
        QDir::setCurrent(previous);
        form->show();
        QApplication::processEvents();
        // Checks that the sizes match, so that a figure is not measured on some other table.
        if (size_t(form->Unit().Pattern.size()) != pattern.size())
            qFatal("the window did not load the pattern");
    }

    // Runs the event loop for `seconds`, calling `sample` every millisecond.
    template <typename Sample>
    void RunEventLoop(double seconds, Sample sample)
    {
        QEventLoop loop;
        QTimer sampler;
        // The default coarse timer may stray by some percent; a precise one keeps to about a
        // millisecond.
        sampler.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sampler, &QTimer::timeout, sample);
        sampler.start(1);
        // Milliseconds, cut to an int: 1.5 s gives 1500.
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Clicks Stop, then lets the event loop handle the reports still queued;
    // returns how many are left over (0 when every report was handled).
    size_t StopAndDrain()
    {
        form->StopButton->click();
        const Clock::time_point start = Clock::now();
        // Waits about 10 s at most, so a queue that does not empty cannot hang the bench; what is
        // left shows in the result.
        while (form->Reports().Pending() > 0 && SecondsSince(start) < 10)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        return form->Reports().Pending();
    }
};

} // namespace

WindowBench::WindowBench(int& argc, char** argv, std::optional<int> xServerPid)
{
    // Set before State builds the QApplication, which picks its platform plugin from this variable
    // while being constructed.
    qputenv("QT_QPA_PLATFORM", xServerPid ? "xcb" : "offscreen");
    state_ = std::make_unique<State>(argc, argv, xServerPid);
    InitialiseApplication();
}

// Defined here, where State is complete, as unique_ptr needs to destroy it.
WindowBench::~WindowBench() = default;

WindowBench::Run WindowBench::Frames(const PatternTable& pattern, double seconds)
{
    OpenWindow window(pattern);
    Run run;
    window.form->StartOutButton->click();
    // Frames of earlier runs may be in the tally already, so the run's own are counted as a
    // difference.
    const uint64_t firstFrames = BoardTallySoFar().Frames;
    const Clock::time_point start = Clock::now();
    window.RunEventLoop(seconds, [&] {
        run.MaxPending = std::max(run.MaxPending, window.form->Reports().Pending());
    });
    // Read before StopAndDrain, so waiting for the last reports does not lower the rate.
    run.FramesPerSecond = double(BoardTallySoFar().Frames - firstFrames) / SecondsSince(start);
    run.PendingAfterStop = window.StopAndDrain();
    return run;
}

double WindowBench::HandlerReportsPerSecond(double seconds)
{
    OpenWindow window(PatternTable(7, 0x1234));
    window.form->Readouts().FirstReport = true;
    uint32_t report = 0;
    return ItemsPerSecond(seconds, 1, [&] {
        const uint32_t interval = UnpacedInterval(report++);
        // Calls the handler directly: no run is started, so neither the queue nor the pipeline is
        // in the figure.
        window.form->WMFrameDone({interval, 0, 0});
    });
}

void WindowBench::SoakMemory(const PatternTable& pattern, double seconds)
{
    OpenWindow window(pattern);
    window.form->StartOutButton->click();
    const uint64_t firstFrames = BoardTallySoFar().Frames;
    const Clock::time_point start = Clock::now();
    size_t maxPending = 0;
    size_t first = 0, lowest = SIZE_MAX, highest = 0;
    int lastSecond = 0;
    // Called about every millisecond: the queue is looked at each time, the memory once a second.
    // Second 0 is skipped, as lastSecond starts at 0, so the first memory figure falls after
    // start-up.
    window.RunEventLoop(seconds, [&] {
        maxPending = std::max(maxPending, window.form->Reports().Pending());
        const int second = int(SecondsSince(start));
        if (second == lastSecond)
            return;
        lastSecond = second;
        const size_t resident = ResidentBytes();
        if (first == 0)
            first = resident;
        lowest = std::min(lowest, resident);
        highest = std::max(highest, resident);
        if (second % 10 == 0)
            std::printf("  %3d s: %.1f MB resident, %llu frames, at most %zu reports waiting\n",
                        second, resident / 1e6,
                        (unsigned long long)(BoardTallySoFar().Frames - firstFrames), maxPending);
    });
    const double elapsed = SecondsSince(start);
    // Taken with `elapsed` before Stop, so both describe the same stretch.
    const uint64_t frames = BoardTallySoFar().Frames - firstFrames;
    const size_t left = window.StopAndDrain();
    std::printf("Unpaced run of %.0f s through the window: %llu frames (%.0f frames/s)\n", elapsed,
                (unsigned long long)frames, frames / elapsed);
    std::printf("  resident memory after 1 s %.1f MB, lowest %.1f MB, highest %.1f MB: spread %.1f "
                "MB (goal: within 10 MB)\n",
                first / 1e6, lowest / 1e6, highest / 1e6, (highest - lowest) / 1e6);
    std::printf(
        "  reports waiting: at most %zu during the run, %zu after Stop (goal: bounded, 0)\n",
        maxPending, left);
}

PacedCost WindowBench::PacedRunCost(const PatternTable& pattern, int clockKHz, double seconds,
                                    bool statisticsOpen)
{
    OpenWindow window(pattern);
    if (statisticsOpen)
        window.form->RunStatisticsAction->trigger();
    window.form->WriteClockTrack->setValue(clockKHz);
    window.form->StartOutButton->click();
    // One second of running first, so that the costs of starting are not measured.
    window.RunEventLoop(1.0, [] {});
    PacedCost cost;
    // Zero stands for no X server, in which case its process is not sampled.
    const int xServer = state_->xServerPid.value_or(0);
    const double xServerBefore = xServer ? ProcessCpuSeconds(xServer) : 0;
    const CpuUse before = SampleCpuUse();
    const uint64_t firstFrames = BoardTallySoFar().Frames;
    const Clock::time_point start = Clock::now();
    // A plain event loop in place of RunEventLoop, whose millisecond timer would add its own
    // wake-ups to the CPU being measured.
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    cost.Used = CpuUsedBetween(before, SampleCpuUse());
    cost.OnXServer = xServer != 0;
    if (xServer)
        cost.XServerSeconds = ProcessCpuSeconds(xServer) - xServerBefore;
    cost.Seconds = SecondsSince(start);
    cost.Frames = BoardTallySoFar().Frames - firstFrames;
    // Stops the run after the samples, so draining is not in the cost.
    window.StopAndDrain();
    return cost;
}

double WindowBench::ReadoutRepaintCpuSeconds(const PatternTable& pattern, int periodMs,
                                             double seconds)
{
    OpenWindow window(pattern);
    constexpr int64_t TicksPerSecond = 10'000'000;
    const float rateScale = ComputeRateScale(TicksPerSecond);
    // Intervals within a few ticks of a 40000 kHz frame (7680 ticks), as a
    // paced run reports them, so that the texts change as a run's do.
    const uint32_t intervals[] = {7680, 7679, 7682, 7680, 7677, 7681, 7683, 7680};
    ReadoutSmoothing smoothing{true, 0.0f};
    size_t next = 0;
    QTimer timer;
    timer.setInterval(periodMs);
    // Sets the four labels as reports would, with no run behind them, so the CPU measured is the
    // read-outs' own.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const uint32_t ticks = intervals[next++ % std::size(intervals)];
        // Smoothing is advanced before the texts are made, since labels 1 and 3 show the smoothed
        // value with this interval in it.
        AdvanceSmoothing(ticks, smoothing);
        const float smoothed = smoothing.SmoothedInterval;
        window.form->RepLabel0->setText(QString::fromStdString(ThroughputText(rateScale, ticks)));
        window.form->RepLabel2->setText(
            QString::fromStdString(IntervalText(ticks, TicksPerSecond, ".")));
        window.form->RepLabel1->setText(
            QString::fromStdString(SmoothedThroughputText(rateScale, smoothed)));
        window.form->RepLabel3->setText(
            QString::fromStdString(SmoothedIntervalText(smoothed, TicksPerSecond, ".")));
    });
    // The timer fires through both loops; the first second is a warm-up before cpuBefore is read.
    timer.start();
    window.RunEventLoop(1.0, [] {});
    const double cpuBefore = ThisThreadCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return ThisThreadCpuSeconds() - cpuBefore;
}

} // namespace bench

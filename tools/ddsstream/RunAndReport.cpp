// SPDX-License-Identifier: MIT
#include "tools/ddsstream/RunAndReport.h"

#include "platform/Priority.h"
#include "run/ClockRate.h"
#include "run/ReportQueue.h"
#include "run/RunSession.h"
#include "run/StopWait.h"
#include "tools/ddsstream/ExitStatus.h"
#include "tools/ddsstream/MetricsFile.h"
#include "tools/ddsstream/OutputWatch.h"
#include "platform/DescriptorOutput.h"
#include "text/Printable.h"
#include "report/runreport/BoardHeader.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <system_error>
#include <variant>

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// How often the stop's wait for the frame in transfer looks for a signal.
constexpr std::chrono::milliseconds SignalPoll{20};
// How often the wait for a played input to fill the queue looks for a signal.
constexpr std::chrono::milliseconds PrimePoll{5};
// Signals this soon after the stop began are copies of the one that asked
// for it, not a second request: `timeout` sends its signal to the program
// and then to its whole process group, and a terminal's Ctrl+C reaches
// every process of the foreground group.
constexpr std::chrono::milliseconds SameSignalWindow{250};

// SIGINT, SIGTERM and SIGHUP (the terminal or the ssh session closed),
// blocked in this thread and so in every worker the run starts, and read
// from a signalfd: a signal only ever asks the main loop to stop. One that
// comes during the stop sequence waits unanswered until the board is
// closed, except while the stop waits for a frame in transfer that does
// not come back: there it gives up the wait.
class StopSignals {
public:
    StopSignals()
    {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGINT);
        sigaddset(&signals_, SIGTERM);
        sigaddset(&signals_, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &signals_, &before_);
        fd_ = signalfd(-1, &signals_, SFD_CLOEXEC | SFD_NONBLOCK);
        if (fd_ < 0)
            throw std::system_error(errno, std::generic_category(), "signalfd");
    }
    ~StopSignals()
    {
        // Signals that came during the stop were answered by it.
        while (Take()) {
        }
        close(fd_);
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int Fd() const { return fd_; }
    // True if a signal was waiting.
    bool Take()
    {
        signalfd_siginfo info;
        ssize_t got;
        while ((got = read(fd_, &info, sizeof info)) < 0 && errno == EINTR) {
        }
        return got == ssize_t(sizeof info);
    }

private:
    sigset_t signals_;
    sigset_t before_;
    int fd_ = -1;
};

// Records the reports and writes what they make: periods as they end,
// every frame to the CSV log, and the metrics file after periods ended.
class Recorder {
public:
    Recorder(const RunRequest& request, RunReport& report)
        : statistics_(request.Options.PeriodTicks), report_(report), csv_(request.Csv),
          metrics_(request.Metrics), play_(request.Play != nullptr)
    {
        if (csv_ != nullptr)
            *csv_ << CsvHeading();
    }

    // True when the run's end came among the reports.
    bool Record(const std::vector<QueuedReport>& reports)
    {
        bool ended = false;
        for (const QueuedReport& report : reports) {
            const auto* frame = std::get_if<FrameReport>(&report);
            if (frame == nullptr) {
                ended = true;
                continue;
            }
            statistics_.Record(frame->Interval, frame->Status, frame->Words,
                               [this](const PeriodFigures& period) { Period(period); });
            if (csv_ != nullptr)
                *csv_ << CsvFrame(statistics_.Frames(), frame->Interval, frame->Status,
                                  frame->Words);
        }
        return ended;
    }

    // Rewrites the metrics file if a period ended since the last time:
    // once for a batch of reports, however many periods it closed.
    void MetricsAfterPeriods(uint64_t emptyTakes)
    {
        if (periodsEnded_)
            WriteMetrics(emptyTakes, true);
        periodsEnded_ = false;
    }

    // The period in progress, the summary and the metrics' final figures;
    // the exit status.
    int Finish(uint64_t emptyTakes)
    {
        statistics_.Finish([this](const PeriodFigures& period) { Period(period); });
        if (csv_ != nullptr)
            csv_->flush();
        report_.Summary(statistics_, play_ ? std::optional(emptyTakes) : std::nullopt);
        WriteMetrics(emptyTakes, false);
        return statistics_.Failed() + statistics_.Short() == 0 ? ExitWhole : ExitFrames;
    }

private:
    void Period(const PeriodFigures& period)
    {
        report_.Period(period);
        lastWordsPerSecond_ = period.WordsPerSecond();
        periodsEnded_ = true;
    }

    void WriteMetrics(uint64_t emptyTakes, bool running)
    {
        if (metrics_ == nullptr)
            return;
        MetricsState state;
        state.EmptyTakes = emptyTakes;
        state.LastPeriodWordsPerSecond = lastWordsPerSecond_;
        state.Running = running;
        state.StartTime = metrics_->StartTime();
        metrics_->Write(statistics_, state);
    }

    RunStatistics statistics_;
    RunReport& report_;
    std::ostream* csv_;
    MetricsFile* metrics_;
    uint64_t lastWordsPerSecond_ = 0;
    bool periodsEnded_ = false;
    const bool play_;
};

// The stop's wait for the frame in transfer: it normally comes back within
// milliseconds. After WaitingLineAfter the wait says so; a signal gives it
// up (one within SameSignalWindow of the stop's start is dropped), with
// FrameInTransferGrace for the frame still to come back. True once the
// stream thread has ended.
bool WaitForFrameInTransfer(RunSession& session, StopSignals& signals, std::ostream& err)
{
    const auto start = std::chrono::steady_clock::now();
    bool said = false;
    while (!session.WaitForStreamEnd(SignalPoll)) {
        const auto waited = std::chrono::steady_clock::now() - start;
        if (!said && waited >= WaitingLineAfter) {
            err << "ddsstream: " << WaitingLine << '\n' << std::flush;
            said = true;
        }
        if (signals.Take() && waited >= SameSignalWindow)
            return session.WaitForStreamEnd(FrameInTransferGrace);
    }
    return true;
}

// The stream thread is stuck in the board's call: it cannot be joined, and
// the queues, frames and pattern it still uses must not go away under it.
// So nothing is destroyed and no driver call follows, as when the window is
// closed during such a wait. The reports and the statistics belong to this
// thread alone, so the summary of the frames that came back is still
// written; the board keeps its clocks and its open stream.
[[noreturn]] void EndWithoutStop(ReportQueue& queue, Recorder& recorder, uint64_t emptyTakes,
                                 OutputWatch& outputs, std::ostream& err)
{
    err << "ddsstream: the board did not finish the frame in transfer; ending without the "
           "rest of the stop sequence.\n"
        << std::flush;
    std::vector<QueuedReport> taken;
    queue.TakeAll(taken);
    recorder.Record(taken);
    recorder.Finish(emptyTakes);
    outputs.Flush();
    std::_Exit(ExitAbandoned);
}

// After a played input's run: a read that failed, or an odd last byte, is
// said now and ends with ExitPattern; otherwise `status`.
int PlayedInputStatus(const RunRequest& request, std::ostream& err, int status)
{
    const std::string name = Printable(*request.Options.Play);
    if (request.Play->Error() != 0) {
        err << "ddsstream: " << name << ": " << platform::ErrorText(request.Play->Error()) << '\n';
        return ExitPattern;
    }
    if (request.Play->OddByte()) {
        err << "ddsstream: " << name << ": ends in an odd byte, which was not sent.\n";
        return ExitPattern;
    }
    return status;
}

} // namespace

RunHeader HeaderOf(const RunRequest& request)
{
    RunHeader header = BoardHeader(request.Board);
    header.ClockKhz = request.Options.ClockKhz;
    if (request.Play != nullptr) {
        header.Play = true;
        header.PatternFile = *request.Options.Play;
        header.InputBytes = request.PlayBytes;
    } else {
        header.PatternFile = request.Options.Pattern;
        header.PatternWords = request.Pattern->size();
    }
    header.PeriodTicks = request.Options.PeriodTicks;
    return header;
}

int RunAndReport(const RunRequest& request, std::ostream& out, std::ostream& err)
{
    const StreamOptions& options = request.Options;
    const std::unique_ptr<RunReport> report =
        MakeRunReport(options.Json ? ReportForm::Json : ReportForm::Text, options.Quiet,
                      request.DecimalSeparator, out);
    OutputWatch outputs(out, request.Csv, request.CsvName, err);
    Recorder recorder(request, *report);
    report->Start(HeaderOf(request));

    // As the window does: the process asks for a higher priority, the
    // stream thread for the highest it is granted.
    platform::RaiseProcessPriority();
    StopSignals signals;
    ReportQueue queue(HighWaterOrPeriod);
    RunSettings settings;
    settings.DeviceIndex = int32_t(request.Board.Index);
    settings.ClockHz = ClockHzOfKhz(options.ClockKhz);
    settings.Limit = options.Limit;
    RunSession session = request.Play != nullptr ? RunSession(*request.Play, settings, queue)
                                                 : RunSession(*request.Pattern, settings, queue);
    if (request.Lock != nullptr)
        session.HoldBoardLock(std::move(*request.Lock));
    bool stopAsked = false;
    if (request.Play != nullptr) {
        // The input may take its time to fill the queue, or never do: a
        // signal ends the wait.
        stopAsked = !session.StartUnless([&] {
            pollfd watch = {signals.Fd(), POLLIN, 0};
            return poll(&watch, 1, int(PrimePoll.count())) > 0 && signals.Take();
        });
    } else {
        session.Start();
    }

    std::vector<QueuedReport> taken;
    while (!stopAsked) {
        // The reports are taken every period of the queue's policy (the
        // interval lines come at most this late), or at once when many
        // wait, the stream has ended or a signal came.
        pollfd watch[2] = {{queue.WakeFd(), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
        if (poll(watch, 2, int(queue.Policy().Period.count())) < 0 && errno != EINTR)
            break;
        // The reports of a limited run's last frames come before its end.
        queue.TakeAll(taken);
        const bool ended = recorder.Record(taken);
        recorder.MetricsAfterPeriods(session.EmptyTakes());
        // Output that cannot be written (a closed pipe, a full disk) ends
        // the run as a signal does, with the board stopped.
        stopAsked = ended || ((watch[1].revents & POLLIN) != 0 && signals.Take()) || outputs.Lost();
    }
    // The whole stop sequence, also after a limit: clocks to 0, stream closed.
    // The fill queue's count goes with the write thread: it is taken once the
    // stream thread, the only one that takes, has ended.
    uint64_t emptyTakes = 0;
    const auto beforeStep = [&](StopStep step) {
        if (step == StopStep::WriteThread)
            emptyTakes = session.EmptyTakes();
    };
    if (!session.Stop(beforeStep, [&] { return WaitForFrameInTransfer(session, signals, err); }))
        EndWithoutStop(queue, recorder, session.EmptyTakes(), outputs, err);
    // The report of the frame the stream thread finished during the stop.
    queue.TakeAll(taken);
    recorder.Record(taken);
    const int status = recorder.Finish(emptyTakes);
    const bool metricsLost = request.Metrics != nullptr && request.Metrics->Lost();
    if (outputs.Flush() || metricsLost)
        return ExitOutput;
    return request.Play != nullptr ? PlayedInputStatus(request, err, status) : status;
}

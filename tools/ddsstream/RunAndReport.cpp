// SPDX-License-Identifier: MIT
#include "tools/ddsstream/RunAndReport.h"

#include "platform/Priority.h"
#include "platform/Ticks.h"
#include "platform/StopSignals.h"
#include "runcontrol/SignalledStop.h"
#include "runcontrol/StopPolicy.h"
#include "tools/ddsstream/ExitStatus.h"
#include "report/runreport/MetricsFile.h"
#include "tools/ddsstream/OutputWatch.h"
#include "platform/DescriptorOutput.h"
#include "text/Printable.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <variant>

#include <poll.h>
#include <unistd.h>

namespace {

// Writes what the recorded reports make: periods as they end, every frame
// to the CSV log, and the metrics file after periods ended, or once an
// interval has passed without one (a board that gives no frame back).
class Recorder {
public:
    Recorder(const RunRequest& request, RunReport& report, const RunController& run)
        : run_(run), report_(report), csv_(request.Csv), metrics_(request.Metrics),
          interval_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              platform::Ticks(request.Options.PeriodTicks)))
    {
        if (csv_ != nullptr)
            *csv_ << CsvHeading();
    }

    // What the run object hands over as it records.
    RunCallbacks Callbacks(std::ostream& err)
    {
        RunCallbacks callbacks;
        callbacks.PeriodEnded = [this](const PeriodFigures& period) { Period(period); };
        if (csv_ != nullptr)
            callbacks.FrameRecorded = [this](uint64_t frame, const FrameReport& report) {
                *csv_ << CsvFrame(frame, report.Interval, report.Status, report.Words);
            };
        callbacks.WaitingForFrame = [&err] {
            err << "ddsstream: " << WaitingLine << '\n' << std::flush;
        };
        return callbacks;
    }

    // Rewrites the metrics file if a period ended since the last time:
    // once for a batch of reports, however many periods it closed. The
    // periods follow the frames, so a stalled board ends none: then the
    // file is rewritten once an interval has passed since the last write,
    // with the words per second 0 if no frame came back meanwhile, so that
    // a collector sees the stall.
    void MetricsAfterReports()
    {
        if (metrics_ == nullptr)
            return;
        const auto now = std::chrono::steady_clock::now();
        const uint64_t frames = run_.Statistics().Frames();
        if (!periodsEnded_) {
            if (now - lastWrite_ < interval_)
                return;
            if (frames == framesAtWrite_)
                lastWordsPerSecond_ = 0;
        }
        WriteMetrics(true);
        periodsEnded_ = false;
        lastWrite_ = now;
        framesAtWrite_ = frames;
    }

    // After the run's Finish: the summary and the metrics' final figures;
    // the exit status.
    int Finish()
    {
        if (csv_ != nullptr)
            csv_->flush();
        const RunStatistics& statistics = run_.Statistics();
        report_.Summary(statistics, run_.SummaryEmptyTakes());
        WriteMetrics(false);
        return statistics.Failed() + statistics.Short() == 0 ? ExitWhole : ExitFrames;
    }

private:
    void Period(const PeriodFigures& period)
    {
        report_.Period(period);
        lastWordsPerSecond_ = period.WordsPerSecond();
        periodsEnded_ = true;
    }

    void WriteMetrics(bool running)
    {
        if (metrics_ != nullptr)
            metrics_->Write(run_.Statistics(), run_.EmptyTakes(), lastWordsPerSecond_, running);
    }

    const RunController& run_;
    RunReport& report_;
    std::ostream* csv_;
    MetricsFile* metrics_;
    const std::chrono::steady_clock::duration interval_;
    // The file was written before the run started.
    std::chrono::steady_clock::time_point lastWrite_ = std::chrono::steady_clock::now();
    uint64_t framesAtWrite_ = 0;
    uint64_t lastWordsPerSecond_ = 0;
    bool periodsEnded_ = false;
};

// The stream thread is stuck in the board's call: it cannot be joined, and
// the queues, frames and pattern it still uses must not go away under it.
// So nothing is destroyed and no driver call follows, as when the window is
// closed during such a wait. The reports and the statistics belong to this
// thread alone, so the summary of the frames that came back is still
// written; the board keeps its clocks and its open stream.
[[noreturn]] void EndWithoutStop(RunController& run, Recorder& recorder, OutputWatch& outputs,
                                 std::ostream& err)
{
    err << "ddsstream: the board did not finish the frame in transfer; ending without the "
           "rest of the stop sequence.\n"
        << std::flush;
    run.Finish();
    recorder.Finish();
    outputs.Flush();
    std::_Exit(ExitAbandoned);
}

// After a played input's run: a read that failed, an odd last byte, or an
// input that gave no word at all, is said now and ends with ExitPattern;
// otherwise `status`.
int PlayedInputStatus(const RunRequest& request, const RunStatistics& statistics, std::ostream& err,
                      int status)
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
    if (statistics.Words() == 0 && request.Play->ReachedEnd()) {
        err << "ddsstream: " << (name == "-" ? "standard input" : name)
            << " gave no word: nothing was played.\n";
        return ExitPattern;
    }
    return status;
}

} // namespace

int RunAndReport(const RunRequest& request, RunController& run, std::ostream& out,
                 std::ostream& err)
{
    const StreamOptions& options = request.Options;
    const std::unique_ptr<RunReport> report =
        MakeRunReport(options.Json ? ReportForm::Json : ReportForm::Text, options.Quiet,
                      request.DecimalSeparator, out);
    OutputWatch outputs(out, request.Csv, request.CsvName, err);
    Recorder recorder(request, *report, run);
    run.SetCallbacks(recorder.Callbacks(err));
    report->Start(run.Header());

    // As the window does: the process asks for a higher priority, the
    // stream thread for the highest it is granted.
    platform::RaiseProcessPriority();
    // A signal only ever asks the loop below to stop; one that comes during
    // the stop sequence waits unanswered until the board is closed, except
    // while the stop waits for a frame in transfer that does not come back:
    // there it gives up the wait.
    platform::StopSignals signals;
    bool stopAsked = false;
    if (request.Play != nullptr) {
        // The input may take its time to fill the queue, or never do: a
        // signal ends the wait.
        stopAsked = !run.Start([&] {
            pollfd watch = {signals.Fd(), POLLIN, 0};
            return poll(&watch, 1, int(CommandPrimePoll.count())) > 0 && signals.Take();
        });
    } else {
        run.Start();
    }

    ReportQueue& queue = run.Reports();
    while (!stopAsked) {
        // The queue wakes the loop for its reports by its policy (the
        // interval lines come at most a period late), at once when many
        // wait or the stream has ended; a signal wakes it too. It also
        // wakes every period by itself, so that the metrics file is
        // rewritten while a stalled board sends no report at all.
        pollfd watch[2] = {{queue.WakeFd(), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
        if (poll(watch, 2, int(queue.Policy().Period.count())) < 0 && errno != EINTR)
            break;
        // The reports of a limited run's last frames come before its end.
        const bool ended = run.RecordWaitingReports();
        recorder.MetricsAfterReports();
        // Output that cannot be written (a closed pipe, a full disk) ends
        // the run as a signal does, with the board stopped.
        stopAsked = ended || ((watch[1].revents & POLLIN) != 0 && signals.Take()) || outputs.Lost();
    }
    // The whole stop sequence, also after a limit: clocks to 0, stream closed.
    if (!run.Stop(SignalledStop([&signals] { return signals.Take(); })))
        EndWithoutStop(run, recorder, outputs, err);
    // The report of the frame the stream thread finished during the stop.
    run.Finish();
    const int status = recorder.Finish();
    const bool metricsLost = request.Metrics != nullptr && request.Metrics->Lost();
    if (outputs.Flush() || metricsLost)
        return ExitOutput;
    return request.Play != nullptr ? PlayedInputStatus(request, run.Statistics(), err, status)
                                   : status;
}

// SPDX-License-Identifier: MIT
#include "tools/ddsstream/RunDdsStream.h"

#include "discovery/BoardList.h"
#include "platform/DescriptorOutput.h"
#include "platform/SameFile.h"
#include "platform/StandardStreams.h"
#include "runcontrol/RunController.h"
#include "stream/PlayedInputSource.h"
#include "tools/ddsstream/ExitStatus.h"
#include "report/runreport/MetricsFile.h"
#include "tools/ddsstream/OutputWatch.h"
#include "tools/ddsstream/RunAndReport.h"
#include "tools/ddsstream/StreamOptions.h"
#include "pattern/LoadForTool.h"
#include "text/Printable.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* NoBoard = "ddsstream: No board found.\n";

// The CSV log's file, open for writing while it lives.
class CsvFile {
public:
    explicit CsvFile(int fd) : fd_(fd), buffer_(fd), stream_(&buffer_) {}
    ~CsvFile()
    {
        stream_.flush();
        close(fd_);
    }
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    std::ostream& Stream() { return stream_; }

private:
    int fd_;
    platform::DescriptorBuffer buffer_;
    std::ostream stream_;
};

// Opens the CSV log, emptied, unless it cannot be written or is the pattern
// file itself (the same file under any name: a hard or symbolic link). It
// is opened without truncating first, so that the check looks at the very
// file that is written and a refused file keeps every byte.
std::variant<std::unique_ptr<CsvFile>, int> OpenCsv(const StreamOptions& options, std::ostream& err)
{
    const std::string& path = *options.CsvFile;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    const auto refuse = [&](const std::string& why) {
        if (fd >= 0)
            close(fd);
        err << "ddsstream: " << why << ".\n";
        return ExitUsage;
    };
    struct stat csv;
    if (fd < 0 || fstat(fd, &csv) != 0)
        return refuse("cannot write " + Printable(path) + ": " + platform::ErrorText(errno));
    // The played input is as precious as a pattern file.
    const std::string& input = options.Play ? *options.Play : options.Pattern;
    const char* what = options.Play ? "the played file " : "the pattern file ";
    struct stat pattern;
    if (stat(input.c_str(), &pattern) == 0 && csv.st_dev == pattern.st_dev
        && csv.st_ino == pattern.st_ino)
        return refuse("--csv " + Printable(path) + " is " + what + Printable(input)
                      + "; it is not overwritten");
    if (S_ISREG(csv.st_mode) && ftruncate(fd, 0) != 0)
        return refuse("cannot write " + Printable(path) + ": " + platform::ErrorText(errno));
    return std::make_unique<CsvFile>(fd);
}

// The metrics file, refused when it is the pattern or the CSV log, and
// written once before the run starts so that a file that cannot be
// written refuses the run.
std::variant<std::unique_ptr<MetricsFile>, int>
OpenMetrics(const RunRequest& request, const RunHeader& header, std::ostream& err)
{
    const StreamOptions& options = request.Options;
    const std::string& path = *options.Metrics;
    const auto refuse = [&](const std::string& why) {
        err << "ddsstream: " << why << ".\n";
        return ExitUsage;
    };
    // The played input is as precious as a pattern file.
    const std::string& input = options.Play ? *options.Play : options.Pattern;
    const char* what = options.Play ? " is the played file " : " is the pattern file ";
    if (platform::SameFile(path, input))
        return refuse("--metrics " + Printable(path) + what + Printable(input)
                      + "; it is not overwritten");
    if (options.CsvFile && platform::SameFile(path, *options.CsvFile))
        return refuse("--metrics " + Printable(path) + " is the CSV log "
                      + Printable(*options.CsvFile));
    auto metrics = std::make_unique<MetricsFile>(path, header, err);
    MetricsState state;
    state.StartTime = metrics->StartTime();
    if (const std::string problem = metrics->Write(RunStatistics(options.PeriodTicks), state);
        !problem.empty())
        return refuse("cannot write " + Printable(path) + ": " + problem);
    return metrics;
}

int Run(RunRequest& request, std::ostream& out, std::ostream& err);

// The input to play, open, with its length when it is a file; or the exit
// status: ExitPattern for an input that cannot be opened, is closed or is a
// file without a word, ExitUsage for --loop on what cannot be rewound.
std::variant<std::shared_ptr<PlayedInputSource>, int> OpenPlay(const StreamOptions& options,
                                                               RunSetup& setup, std::ostream& err)
{
    const std::string& path = *options.Play;
    if (path == "-" && (platform::StandardInputWasClosed() || fcntl(STDIN_FILENO, F_GETFD) < 0)) {
        err << "ddsstream: standard input is closed: there is nothing to play.\n";
        return ExitPattern;
    }
    const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        err << "ddsstream: " << Printable(path) << ": " << platform::ErrorText(errno) << '\n';
        return ExitPattern;
    }
    auto source = std::make_shared<PlayedInputSource>(fd, options.Loop);
    struct stat input;
    const bool file = fstat(fd, &input) == 0 && S_ISREG(input.st_mode);
    if (options.Loop > 1 && !file) {
        err << "ddsstream: --loop needs a file that can be played again; " << Printable(path)
            << " is not one.\n";
        return ExitUsage;
    }
    if (file && input.st_size < 2) {
        err << "ddsstream: " << Printable(path) << " holds no word (" << input.st_size
            << (input.st_size == 1 ? " byte" : " bytes") << "): there is nothing to play.\n";
        return ExitPattern;
    }
    setup.Input = std::make_shared<PlayedInput>(
        source, file ? std::optional(uint64_t(input.st_size)) : std::nullopt);
    return source;
}

} // namespace

int ListBoards(std::ostream& out, std::ostream& err)
{
    const std::vector<BoardInfo> boards = DetectBoards();
    if (boards.empty()) {
        err << NoBoard;
        return ExitBoard;
    }
    for (const BoardInfo& board : boards)
        out << BoardItemText(board) << '\n';
    return ExitWhole;
}

int RunDdsStream(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                 std::string_view decimalSeparator)
{
    int status = ExitWhole;
    std::variant<StreamOptions, int> parsed = ParseStreamOptions(args, out, err);
    if (const int* done = std::get_if<int>(&parsed)) {
        status = *done;
    } else {
        RunRequest request;
        request.Options = std::move(std::get<StreamOptions>(parsed));
        request.DecimalSeparator = std::string(decimalSeparator);
        status = request.Options.List ? ListBoards(out, err) : Run(request, out, err);
    }
    // A run has said already that its output was lost.
    if (status == ExitOutput)
        return status;
    OutputWatch output(out, nullptr, {}, err);
    return output.Flush() ? ExitOutput : status;
}

namespace {

// The exit status of a run the run object refused, said on `err`.
int Refused(const StartRefusal& refusal, std::ostream& err)
{
    err << "ddsstream: " << refusal.Message << '\n';
    switch (refusal.Check) {
    case StartCheck::PatternNotLoaded:
    case StartCheck::PatternEmpty:
        return ExitPattern;
    case StartCheck::NoBoard:
    case StartCheck::BoardInUse:
        break;
    }
    return ExitBoard;
}

int Run(RunRequest& request, std::ostream& out, std::ostream& err)
{
    const StreamOptions& options = request.Options;
    RunSetup setup;
    setup.ClockKhz = options.ClockKhz;
    setup.Limit = options.Limit;
    setup.PeriodTicks = options.PeriodTicks;

    // The pattern (or the input) before the boards, in the order the window
    // takes them.
    std::optional<LoadedPattern> loaded;
    std::shared_ptr<PlayedInputSource> play;
    if (options.Play) {
        auto opened = OpenPlay(options, setup, err);
        if (const int* status = std::get_if<int>(&opened))
            return *status;
        play = std::move(std::get<std::shared_ptr<PlayedInputSource>>(opened));
        request.Play = play.get();
        setup.PatternFile = *options.Play;
    } else {
        loaded = LoadForTool(options.Pattern, "ddsstream", err);
        if (!loaded)
            return ExitPattern;
        setup.Input = std::make_shared<TableInput>(loaded->Words);
        setup.PatternFile = options.Pattern;
        if (const auto refusal = CheckPattern(setup, Wording::Command))
            return Refused(*refusal, err);
    }

    ChooseBoard(setup, DetectBoards(), options.Device);
    // The board's lock is taken before the CSV is emptied: a refused run
    // leaves it as it was.
    RunController run(HighWaterOrPeriod);
    if (const auto refusal = run.Prepare(setup, Wording::Command))
        return Refused(*refusal, err);

    // Before the CSV is emptied, too.
    std::unique_ptr<MetricsFile> metrics;
    if (options.Metrics) {
        auto opened = OpenMetrics(request, run.Header(), err);
        if (const int* status = std::get_if<int>(&opened))
            return *status;
        metrics = std::move(std::get<std::unique_ptr<MetricsFile>>(opened));
        request.Metrics = metrics.get();
    }

    std::unique_ptr<CsvFile> csv;
    if (options.CsvFile) {
        auto opened = OpenCsv(options, err);
        if (const int* status = std::get_if<int>(&opened))
            return *status;
        csv = std::move(std::get<std::unique_ptr<CsvFile>>(opened));
        request.Csv = &csv->Stream();
        request.CsvName = Printable(*options.CsvFile);
    }
    return RunAndReport(request, run, out, err);
}

} // namespace

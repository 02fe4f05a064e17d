// SPDX-License-Identifier: MIT
// Figure 13: the ddsscpi server beside the benchmark, as a process of its
// own on the simulated board, under load; and its upload against a bare
// reader of the same bytes.
#include "bench/ChildProgram.h"
#include "bench/CpuUse.h"
#include "bench/Figures.h"
#include "bench/LineClient.h"
#include "bench/Measure.h"
#include "bench/ScpiClients.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr int Pollers = 16;
constexpr int GarbageSenders = 16;
constexpr size_t UploadWords = 32 * 1024 * 1024; // 64 MiB, the most one message may hold

// Sets an environment variable while it lives (main thread, while no
// other thread reads the environment).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* before = std::getenv(name))
            before_ = before;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (before_)
            setenv(name_, before_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> before_;
};

// Kills the child when a phase of the figure outlasts its deadline, so that
// a server that stops answering cannot hold the figure up: every client's
// wait then ends on the closed connection.
class Watchdog {
public:
    explicit Watchdog(RunningChild& child) : child_(child), thread_([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Main thread: the deadline of the phase that begins.
    void Arm(Clock::time_point deadline)
    {
        {
            std::lock_guard lock(mutex_);
            deadline_ = deadline;
        }
        changed_.notify_all();
    }
    // Any thread.
    bool Fired() const { return fired_.load(); }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!done_) {
            if (deadline_ && Clock::now() >= *deadline_) {
                child_.Kill();
                fired_ = true;
                deadline_.reset();
            }
            if (deadline_)
                changed_.wait_until(lock, *deadline_);
            else
                changed_.wait(lock);
        }
    }

    RunningChild& child_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Clock::time_point> deadline_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_; // last: it starts once the rest is made
};

// The port the server said it listens on, read from its standard error.
std::optional<uint16_t> ListeningPort(const std::string& errorFile, RunningChild& server)
{
    const std::string prefix = "listening on 127.0.0.1:";
    const Clock::time_point deadline = Clock::now() + 10s;
    while (Clock::now() < deadline && !server.Ended()) {
        std::ifstream file(errorFile);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        if (const size_t at = text.find(prefix); at != std::string::npos)
            if (text.find('\n', at) != std::string::npos)
                return uint16_t(std::atoi(text.c_str() + at + prefix.size()));
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// PATTern:DATA of `words` as a definite block, most significant byte first
// (the server's byte order after *RST), and PATTern:WORDs? after it.
std::string UploadMessage(const PatternTable& words)
{
    const std::string length = std::to_string(words.size() * 2);
    std::string message = "PATT:DATA #" + std::to_string(length.size()) + length;
    const size_t start = message.size();
    message.resize(start + words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
        message[start + 2 * i] = char(words[i] >> 8);
        message[start + 2 * i + 1] = char(words[i] & 0xFF);
    }
    return message + "\nPATT:WORD?\n";
}

// Seconds from the first byte of `message` sent to its reply, which must
// be `expected`; nothing when it did not come within 30 s.
std::optional<double> TimedUpload(uint16_t port, const std::string& message,
                                  const std::string& expected)
{
    LineClient client(port);
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + 30s;
    if (!client.Send(message, deadline))
        return std::nullopt;
    const std::optional<std::string> reply = client.ReadLine(deadline);
    const double seconds = SecondsSince(start);
    if (reply != expected)
        return std::nullopt;
    return seconds;
}

// The floor of an upload: a thread that takes `message` over loopback into
// one reused buffer, drops it and answers `expected`, timed as an upload.
std::optional<double> BareReaderUpload(const std::string& message, const std::string& expected)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0
        || listen(listener, 1) != 0
        || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (listener >= 0)
            close(listener);
        return std::nullopt;
    }
    std::thread reader([&] {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 10'000) != 1)
            return;
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const timeval timeout{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::vector<char> buffer(256 * 1024);
        size_t received = 0;
        while (received < message.size()) {
            const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                break;
            received += size_t(got);
        }
        const std::string reply = expected + "\n";
        if (received == message.size())
            send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(fd);
    });
    const std::optional<double> seconds = TimedUpload(ntohs(address.sin_port), message, expected);
    reader.join();
    close(listener);
    return seconds;
}

// A query that must be answered within 5 s; nothing when it was not.
std::optional<std::string> Ask(LineClient& control, const std::string& query)
{
    return control.Query(query, Clock::now() + 5s);
}

struct Problems {
    std::vector<std::string>& List;
    void Add(const std::string& problem)
    {
        std::fprintf(stderr, "figure 13: %s\n", problem.c_str());
        List.push_back(problem);
    }
    // Whether `query` was answered with `expected`; a problem if not.
    bool Expect(LineClient& control, const std::string& query, const std::string& expected)
    {
        const std::optional<std::string> reply = Ask(control, query);
        if (reply == expected)
            return true;
        Add(query + " answered " + (reply ? "'" + *reply + "'" : "nothing") + ", not '" + expected
            + "'");
        return false;
    }
};

std::optional<uint64_t> Number(const std::optional<std::string>& reply)
{
    if (!reply || reply->empty())
        return std::nullopt;
    return std::strtoull(reply->c_str(), nullptr, 10);
}

// One run at 40000 kHz from OUTPut ON to OUTPut OFF, `load` called with
// its end meanwhile (it returns once its clients are done); the server's
// CPU over that window.
template <typename Load>
ScpiRunFigures ServerRun(LineClient& control, int pid, double seconds, Problems& problems,
                         Load load)
{
    ScpiRunFigures run;
    const double cpuBefore = ProcessCpuSeconds(pid);
    ThreadsCpuWatch runThreads(pid, kRunThreadPrefix);
    const Clock::time_point start = Clock::now();
    if (!problems.Expect(control, "OUTP ON;:OUTP?", "1"))
        return run;
    load(start
         + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    problems.Expect(control, "RUN:STAT?", "RUNNING");
    run.EmptyTakes = Number(Ask(control, "MEAS:EMPT?"));
    problems.Expect(control, "OUTP OFF;:OUTP?", "0");
    run.CpuSeconds = ProcessCpuSeconds(pid) - cpuBefore;
    run.RunThreadsCpuSeconds = runThreads.Seconds();
    run.Seconds = SecondsSince(start);
    run.Frames = Number(Ask(control, "MEAS:FRAM?")).value_or(0);
    run.FailedFrames = Number(Ask(control, "MEAS:FAIL?")).value_or(0);
    problems.Expect(control, "SYST:ERR?", "0,\"No error\"");
    return run;
}

// Seconds to map and touch `bytes` of new memory, a page at a time, as a
// block and a table of that size are first written.
double NewPagesSeconds(size_t bytes)
{
    const Clock::time_point start = Clock::now();
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 0;
    const long page = sysconf(_SC_PAGESIZE);
    for (size_t at = 0; at < bytes; at += size_t(page))
        static_cast<volatile char*>(memory)[at] = 1;
    const double seconds = SecondsSince(start);
    munmap(memory, bytes);
    return seconds;
}

void MeasureUploads(uint16_t port, int rounds, ScpiLoadFigures& figures, Problems& problems,
                    Watchdog& watchdog)
{
    const std::string message = UploadMessage(NumberedPattern(UploadWords));
    const std::string expected = std::to_string(UploadWords);
    figures.UploadBytes = message.size();
    for (int round = 0; round < rounds; ++round) {
        watchdog.Arm(Clock::now() + 70s);
        const std::optional<double> floor = BareReaderUpload(message, expected);
        const std::optional<double> server = TimedUpload(port, message, expected);
        if (!floor || !server) {
            problems.Add(std::string("an upload of 64 MiB was not answered with ") + expected
                         + (floor ? " by ddsscpi" : " by the bare reader"));
            return;
        }
        figures.ServerUploadSeconds.push_back(*server);
        figures.BareUploadSeconds.push_back(*floor);
        // The block's bytes and a run (8 bytes) for each of its words.
        figures.NewPagesSeconds.push_back(
            NewPagesSeconds(message.size() + UploadWords * sizeof(WordRun)));
    }
}

// The calling thread back at nice 0 from the benchmark's raised priority,
// which the server inherited: the load's clients stand for other programs
// on the machine, and must not take the cores from the server's run.
void AtDefaultPriority()
{
    setpriority(PRIO_PROCESS, id_t(gettid()), 0);
}

void MeasureLoadedRun(uint16_t port, int pid, double seconds, LineClient& control,
                      ScpiLoadFigures& figures, Problems& problems)
{
    std::vector<PollerTally> pollers(Pollers);
    std::vector<GarbageTally> garbage(GarbageSenders);
    figures.Loaded = ServerRun(control, pid, seconds, problems, [&](Clock::time_point end) {
        std::vector<std::thread> clients;
        for (PollerTally& tally : pollers)
            clients.emplace_back([&, port, end] {
                AtDefaultPriority();
                PollRate(port, end, tally);
            });
        for (size_t i = 0; i < garbage.size(); ++i)
            clients.emplace_back([&, i, port, end] {
                AtDefaultPriority();
                SendGarbage(port, end, 1000 + i, garbage[i]);
            });
        for (std::thread& client : clients)
            client.join();
    });
    for (PollerTally& tally : pollers) {
        figures.RoundTripNs.insert(figures.RoundTripNs.end(), tally.RoundTripNs.begin(),
                                   tally.RoundTripNs.end());
        figures.FailedQueries += tally.Failures;
        figures.PollerConnections += tally.Connections;
        if (!tally.LastReply.empty())
            figures.LastRate = tally.LastReply;
    }
    for (const GarbageTally& tally : garbage) {
        figures.Garbage.Connections += tally.Connections;
        figures.Garbage.Bytes += tally.Bytes;
        figures.Garbage.ClosedByServer += tally.ClosedByServer;
        figures.Garbage.LeftOpen += tally.LeftOpen;
        figures.Garbage.CutBlocks += tally.CutBlocks;
        figures.Garbage.SendsRefused += tally.SendsRefused;
    }
}

// The server's part: uploads, a quiet run and the loaded one.
void MeasureServer(const std::string& folder, const PatternTable& runPattern, double seconds,
                   int uploadRounds, ScpiLoadFigures& figures)
{
    Problems problems{figures.Problems};
    const std::string errorFile = folder + "/ddsscpi.err";
    // Room for every client and the one that sets the run up.
    RunningChild server({ProgramBesideThisOne("ddsscpi"), "--listen", "127.0.0.1:0",
                         "--max-connections", std::to_string(Pollers + GarbageSenders + 8)},
                        errorFile);
    Watchdog watchdog(server);
    const std::optional<uint16_t> port = ListeningPort(errorFile, server);
    if (!port) {
        problems.Add("ddsscpi did not say it listens");
        return;
    }
    watchdog.Arm(Clock::now() + 10s);
    LineClient control(*port);
    if (!Ask(control, "*IDN?")) {
        problems.Add("ddsscpi did not answer *IDN?");
        return;
    }
    MeasureUploads(*port, uploadRounds, figures, problems, watchdog);

    watchdog.Arm(Clock::now() + 10s);
    const std::string runUpload = UploadMessage(runPattern);
    control.Send(runUpload.substr(0, runUpload.size() - std::string("PATT:WORD?\n").size()),
                 Clock::now() + 5s);
    if (!problems.Expect(control, "FREQ 40MHz;:RUN:LIM:FRAM INF;:PATT:WORD?",
                         std::to_string(runPattern.size())))
        return;
    const auto wait =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The server's run alone, none but the setting-up client connected.
    watchdog.Arm(Clock::now() + wait + 15s);
    figures.Quiet = ServerRun(control, server.Pid(), seconds, problems,
                              [](Clock::time_point end) { std::this_thread::sleep_until(end); });
    // The loaded run and all that follows it end within its seconds and 30.
    watchdog.Arm(Clock::now() + wait + 30s);
    MeasureLoadedRun(*port, server.Pid(), seconds, control, figures, problems);
    problems.Expect(control, "PATT:WORD?", std::to_string(runPattern.size()));
    control.Close();
    figures.ServerExitStatus = server.Stop(10s);
    if (watchdog.Fired())
        problems.Add("ddsscpi outlasted its deadline and was killed");
    if (figures.ServerExitStatus != 0)
        problems.Add("ddsscpi ended with status " + std::to_string(figures.ServerExitStatus)
                     + " (-1: killed, as it had not ended 10 s after SIGTERM)");
}

} // namespace

ScpiLoadFigures MeasureScpiLoad(const std::string& patternFile, const PatternTable& pattern,
                                double seconds, int uploadRounds)
{
    ScpiLoadFigures figures;
    figures.Seconds = seconds;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ddsgen_bench_scpi_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // The board locks of this figure's children in a folder of its own,
        // so that another program on the machine holding board 0 does not
        // refuse them.
        const ScopedVariable locks("DDSGEN_LOCK_DIR", folder.string());
        MeasureServer(folder.string(), pattern, seconds, uploadRounds, figures);
        figures.Stream = RunStreamProgram(patternFile, 40000, seconds, false, true);
    }
    std::filesystem::remove_all(folder);
    return figures;
}

void PrintScpiLoad(const ScpiLoadFigures& figures)
{
    const auto goal = [](bool met) { return met ? "met" : "NOT MET"; };
    std::printf("\n13 ddsscpi at 40000 kHz on the simulated board, runs of %.0f s; under load: "
                "%d clients polling MEASure:RATE?, %d sending garbage\n",
                figures.Seconds, Pollers, GarbageSenders);
    std::vector<uint32_t> trips = figures.RoundTripNs;
    const auto us = [&](double fraction) { return ValueAtFraction(trips, fraction) / 1e3; };
    const double p50 = us(0.5), p99 = us(0.99), p999 = us(0.999), most = us(1.0);
    std::printf("  %-52s %12zu\n", "MEASure:RATE? queries answered", trips.size());
    std::printf("  %-52s %9.1f us\n", "  round trip p50", p50);
    std::printf("  %-52s %9.1f us   < 1000   %s\n", "  round trip p99", p99, goal(p99 < 1000));
    std::printf("  %-52s %9.1f us\n", "  round trip p99.9", p999);
    std::printf("  %-52s %9.1f us\n", "  round trip, the longest", most);
    std::printf("  %-52s %12llu   == 0     %s\n", "  unanswered in 2 s or cut by a close",
                (unsigned long long)figures.FailedQueries, goal(figures.FailedQueries == 0));
    std::printf("  %-52s %12llu\n", "  the pollers' connections",
                (unsigned long long)figures.PollerConnections);
    std::printf("  %-52s %12s\n", "  the last rate answered", figures.LastRate.c_str());
    const GarbageTally& garbage = figures.Garbage;
    std::printf("  %-52s %12llu\n", "garbage connections", (unsigned long long)garbage.Connections);
    std::printf("  %-52s %12.1f\n", "  MB of garbage sent", garbage.Bytes / 1e6);
    std::printf("  %-52s %12llu\n", "  closed by the server",
                (unsigned long long)garbage.ClosedByServer);
    std::printf("  %-52s %12llu\n", "  closed by the client in the middle of a block",
                (unsigned long long)garbage.CutBlocks);
    std::printf("  %-52s %12llu   == 0     %s\n", "  left open 2 s after their sending side ended",
                (unsigned long long)garbage.LeftOpen, goal(garbage.LeftOpen == 0));
    std::printf("  %-52s %12llu   == 0     %s\n", "  a send taken by nobody for 1 s",
                (unsigned long long)garbage.SendsRefused, goal(garbage.SendsRefused == 0));
    const auto empty = [&](const char* name, const std::optional<uint64_t>& takes) {
        if (takes)
            std::printf("  %-52s %12llu   == 0     %s\n", name, (unsigned long long)*takes,
                        goal(*takes == 0));
        else
            std::printf("  %-52s %12s   == 0     NOT MET\n", name, "no answer");
    };
    empty("fill queue found empty (MEASure:EMPTy?), loaded", figures.Loaded.EmptyTakes);
    empty("  the same, the quiet run", figures.Quiet.EmptyTakes);

    // The goal is the run's: the pipeline's threads, which the clients must
    // not slow or burden. The process besides holds the event loop, which
    // serves the clients and so costs what they send it.
    std::printf("\n  %-44s %9s %9s %8s %8s %8s\n", "CPU", "run's s", "process s", "run s", "frames",
                "faulted");
    const auto row = [](const char* name, double run, double process, double seconds,
                        uint64_t frames, uint64_t faulted) {
        std::printf("  %-44s %9.3f %9.3f %8.2f %8llu %8llu\n", name, run, process, seconds,
                    (unsigned long long)frames, (unsigned long long)faulted);
    };
    row("ddsscpi, under load", figures.Loaded.RunThreadsCpuSeconds, figures.Loaded.CpuSeconds,
        figures.Loaded.Seconds, figures.Loaded.Frames, figures.Loaded.FailedFrames);
    row("ddsscpi, none but the setting-up client", figures.Quiet.RunThreadsCpuSeconds,
        figures.Quiet.CpuSeconds, figures.Quiet.Seconds, figures.Quiet.Frames,
        figures.Quiet.FailedFrames);
    row("ddsstream --clock 40000 (its whole life)", figures.Stream.RunThreadsCpuSeconds,
        figures.Stream.CpuSeconds, figures.Stream.WallSeconds, figures.Stream.Frames,
        figures.Stream.Underruns);
    const auto ratio = [](double part, double whole) { return part / std::max(whole, 1e-9); };
    const double loaded =
        ratio(figures.Loaded.RunThreadsCpuSeconds, figures.Stream.RunThreadsCpuSeconds);
    const double quiet =
        ratio(figures.Quiet.RunThreadsCpuSeconds, figures.Stream.RunThreadsCpuSeconds);
    std::printf("  %-44s %8.2f   <= 1.1   %s\n", "the run's, under load / ddsstream's", loaded,
                goal(loaded <= 1.1));
    std::printf("  %-44s %8.2f   <= 1.1   %s\n", "the run's, quiet / ddsstream's", quiet,
                goal(quiet <= 1.1));
    // The same server's run back to back, quiet then loaded: what the load
    // alone costs the run, with the machine's drift between two programs
    // left out.
    std::printf("  %-44s %8.2f\n", "the run's, under load / quiet",
                ratio(figures.Loaded.RunThreadsCpuSeconds, figures.Quiet.RunThreadsCpuSeconds));
    std::printf("  %-44s %8.2f\n", "the process, under load / ddsstream",
                ratio(figures.Loaded.CpuSeconds, figures.Stream.CpuSeconds));
    std::printf("  %-44s %8.2f\n", "the process, quiet / ddsstream",
                ratio(figures.Quiet.CpuSeconds, figures.Stream.CpuSeconds));

    std::vector<double> ratios;
    for (size_t i = 0; i < figures.ServerUploadSeconds.size(); ++i)
        ratios.push_back(figures.BareUploadSeconds[i] / figures.ServerUploadSeconds[i]);
    const double megabytes = double(figures.UploadBytes) / 1e6;
    const double server = megabytes / std::max(Median(figures.ServerUploadSeconds), 1e-9);
    const double bare = megabytes / std::max(Median(figures.BareUploadSeconds), 1e-9);
    std::printf(
        "\n  upload of 64 MiB (PATTern:DATA, then PATTern:WORDs? answered), median of %zu\n",
        figures.ServerUploadSeconds.size());
    std::printf("  %-52s %8.0f MB/s   >= 500   %s\n", "to ddsscpi", server, goal(server >= 500));
    // The first upload to a new server also maps the pages of its table;
    // the next ones rewrite it in place.
    std::string rounds;
    for (const double seconds : figures.ServerUploadSeconds)
        rounds += (rounds.empty() ? "" : ", ") + std::to_string(int(megabytes / seconds + 0.5));
    std::printf("  %-52s %s MB/s\n", "  round by round", rounds.c_str());
    std::printf("  %-52s %8.0f MB/s\n", "to a bare reader thread (the floor)", bare);
    const double newPages = Median(figures.NewPagesSeconds);
    const double firstFloor =
        megabytes / std::max(Median(figures.BareUploadSeconds) + newPages, 1e-9);
    std::printf("  %-52s %8.1f ms\n", "  new pages for the block and its runs, mapped alone",
                newPages * 1e3);
    std::printf("  %-52s %8.0f MB/s\n", "  the floor and those pages (a first upload's)",
                firstFloor);
    if (!figures.ServerUploadSeconds.empty())
        std::printf("  %-52s %8.2f\n", "  the first upload / that floor",
                    megabytes / figures.ServerUploadSeconds.front() / firstFloor);
    std::printf("  %-52s %8.2f\n", "ddsscpi / the floor", Median(ratios));
    std::printf("\n  %-52s %12d\n", "ddsscpi's exit status after SIGTERM",
                figures.ServerExitStatus);
    std::printf("  %-52s %12d\n", "ddsstream's exit status", figures.Stream.ExitStatus);
    for (const std::string& problem : figures.Problems)
        std::printf("  NOT MET: %s\n", problem.c_str());
}

} // namespace bench

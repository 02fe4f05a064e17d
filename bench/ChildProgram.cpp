// SPDX-License-Identifier: MIT
#include "bench/ChildProgram.h"

#include "bench/CpuUse.h"
#include "bench/Measure.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <thread>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts other programs with posix_spawn and collects how they ended. RunChildProgram blocks: it
// reads the child's standard output from a pipe until it closes, reaps the child and turns the
// last line into figures. RunningChild leaves its child running in the background until Ended or
// Stop reaps it; pid_ then becomes 0, and later calls send no signal. Both hand this process's
// environment on to the child.
extern char** environ;

namespace bench {

std::string ProgramBesideThisOne(const std::string& name)
{
    // The link names the running binary itself, so the result depends neither on the working
    // directory nor on how the benchmark was called.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

StreamProgramFigures RunChildProgram(std::vector<std::string> args, bool runThreads)
{
    const std::string program = args.front();
    const Clock::time_point started = Clock::now();
    // Holds pointers into the strings of args, which must stay unchanged until the spawn; the null
    // added at the end closes the list.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("pipe for " + program);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or the read loop below would never see the end
    // of the output.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error("cannot start " + program);
    }
    std::optional<ThreadsCpuWatch> watch;
    if (runThreads)
        watch.emplace(child, kRunThreadPrefix);
    std::string text;
    char buffer[4096];
    // An interrupted read is tried again; another error ends the loop, keeping the text read so
    // far.
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            text.append(buffer, size_t(got));
        else if (errno != EINTR)
            break;
    }
    close(output[0]);
    // Taken before wait4: until the child is reaped its process id cannot pass to another process.
    const double runThreadsSeconds = watch ? watch->Seconds() : 0.0;
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }

    StreamProgramFigures figures;
    figures.WallSeconds = SecondsSince(started);
    figures.RunThreadsCpuSeconds = runThreadsSeconds;
    figures.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    figures.CpuSeconds = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6
                         + double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
    // The summary, the last of the JSON lines.
    const size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    // For "a\nb\n" the search starts at index 2, finds the newline at 1 and leaves "b\n"; a single
    // line has none and is taken whole. Text that does not parse gives a discarded value rather
    // than an exception, so the figures keep their defaults.
    const nlohmann::json summary = nlohmann::json::parse(
        text.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);
    if (summary.is_object() && summary.value("type", "") == "summary") {
        figures.Frames = summary.value("frames", uint64_t{0});
        figures.RunSeconds = summary.value("seconds", 0.0);
        figures.Underruns = summary["statuses"].value("1007", uint64_t{0});
        figures.EmptyTakes = summary.value("fill_queue_empty", uint64_t{0});
    }
    if (figures.RunSeconds > 0)
        figures.FramesPerSecond = double(figures.Frames) / figures.RunSeconds;
    return figures;
}

RunningChild::RunningChild(std::vector<std::string> args, const std::string& errorFile)
{
    const std::string program = args.front();
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    pid_ = child;
}

RunningChild::~RunningChild()
{
    // With no patience, SIGKILL follows SIGTERM almost at once, so the destructor hardly waits and
    // leaves no zombie.
    if (Pid() != 0)
        Stop(std::chrono::milliseconds(0));
}

void RunningChild::Kill()
{
    if (const int pid = Pid(); pid != 0)
        kill(pid, SIGKILL);
}

bool RunningChild::Ended()
{
    const int pid = Pid();
    if (pid == 0)
        return true;
    int status = 0;
    // WNOHANG makes this return 0 while the child still runs, so the call never blocks.
    if (waitpid(pid, &status, WNOHANG) != pid)
        return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = 0;
    return true;
}

int RunningChild::Stop(std::chrono::milliseconds patience)
{
    if (const int pid = Pid(); pid != 0)
        kill(pid, SIGTERM);
    const Clock::time_point deadline = Clock::now() + patience;
    // Ended reaps as it asks, so a child that exits in time leaves its status in status_; one
    // reaped earlier ends the loop at once.
    while (!Ended() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Ended()) {
        Kill();
        // SIGKILL cannot be held off: the process is gone in a moment.
        int status = 0;
        while (waitpid(Pid(), &status, 0) < 0 && errno == EINTR) {
        }
        status_ = -1;
        pid_ = 0;
    }
    return status_;
}

} // namespace bench

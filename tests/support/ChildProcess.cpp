// SPDX-License-Identifier: MIT
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program as a child process with its stdout and stderr each sent to a pipe, a file or
// nowhere, and gathers what it writes. The constructor prepares arguments, environment and pipes,
// then forks; the child wires its streams in Place and execs. Wait alternates between Drain, which
// empties the pipes, and a non-blocking waitpid until the child ends or time runs out. The Run
// functions wrap one child's life into a RunResult.
bool IsPipe(const Stream& stream)
{
    return stream.Is == Stream::Kind::Captured || stream.Is == Stream::Kind::Discarded;
}

// In the child, between fork and exec: only calls that are safe there.
void Place(const Stream& stream, int fd, int goneEnd, int ownEnd)
{
    switch (stream.Is) {
    case Stream::Kind::File: {
        const int file = open(stream.Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0)
            _exit(127);
        dup2(file, fd);
        close(file);
        break;
    }
    case Stream::Kind::Closed:
        close(fd);
        break;
    // The read end is already closed, so a write here raises SIGPIPE or fails with EPIPE.
    case Stream::Kind::ReaderGone:
        dup2(goneEnd, fd);
        break;
    case Stream::Kind::Captured:
    case Stream::Kind::Discarded:
        dup2(ownEnd, fd);
        break;
    }
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, const Stream& out,
                           const Stream& err)
{
    // Built before the fork, since allocating in the child could deadlock on a lock another thread
    // held. The pointer arrays point into these strings, which must stay unchanged until execve.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& arg : argv)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    // The test's environment, less the names `environment` sets.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        // The name keeps its '=', so setting "PATH=/bin" drops the inherited "PATH=..." but not
        // "PATHEXT=...".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(environment.begin(), environment.end(),
                         [&](const std::string& set) { return set.starts_with(name); }))
            env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int gone[2] = {-1, -1};
    if (pipe2(gone, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Nobody will ever read this pipe.
    close(gone[0]);
    const Stream* streams[2] = {&out, &err};
    int ends[2][2] = {{-1, -1}, {-1, -1}};
    for (int i = 0; i < 2; ++i) {
        // O_CLOEXEC closes the original ends at exec, while the dup2 copies on stdout and stderr
        // stay open. Streams without a pipe keep -1.
        if (IsPipe(*streams[i]) && pipe2(ends[i], O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        keep_[i] = streams[i]->Is == Stream::Kind::Captured;
    }
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        // The test may block signals (a run in-process does); the child starts clean.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        Place(out, STDOUT_FILENO, gone[1], ends[0][1]);
        Place(err, STDERR_FILENO, gone[1], ends[1][1]);
        execve(argp[0], argp.data(), envp.data());
        // Reached only if execve failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    close(gone[1]);
    for (int i = 0; i < 2; ++i) {
        // While the parent held a write end, its own reads would never see end of file.
        if (ends[i][1] >= 0)
            close(ends[i][1]);
        pipes_[i] = ends[i][0];
        if (pipes_[i] >= 0)
            fcntl(pipes_[i], F_SETFL, fcntl(pipes_[i], F_GETFL) | O_NONBLOCK);
    }
}

ChildProcess::~ChildProcess()
{
    // A reaped pid may already belong to another process, so only an unreaped child is killed; the
    // waitpid leaves no zombie.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : pipes_)
        if (fd >= 0)
            close(fd);
}

void ChildProcess::Signal(int signal) const
{
    kill(pid_, signal);
}

void ChildProcess::Drain()
{
    for (;;) {
        pollfd polled[2];
        int which[2];
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i)
            if (pipes_[i] >= 0) {
                // Maps the compacted poll entry back to its stream: with stdout closed, polled[0]
                // is stderr and which[0] is 1.
                which[count] = i;
                polled[count++] = {pipes_[i], POLLIN, 0};
            }
        // A zero timeout makes this return as soon as nothing is ready.
        if (count == 0 || poll(polled, count, 0) <= 0)
            return;
        for (nfds_t k = 0; k < count; ++k) {
            if (polled[k].revents == 0)
                continue;
            const int i = which[k];
            char block[65536];
            const ssize_t got = read(pipes_[i], block, sizeof block);
            if (got > 0) {
                // Discarded output is still read, or the child would block on a full pipe.
                if (keep_[i])
                    captured_[i].append(block, size_t(got));
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                close(pipes_[i]);
                pipes_[i] = -1;
            }
        }
    }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // What the pipes hold first: a child blocked on a full pipe never ends.
        Drain();
        int raw = 0;
        // Checked before the deadline, so even a zero timeout notices a child that has ended.
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            reaped_ = true;
            // The rest they hold (a grandchild that keeps them open is not
            // waited for).
            Drain();
            // The raw wait status, for the caller to decode with WIFEXITED and WEXITSTATUS.
            return raw;
        }
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        // Until the pipes have more, or 5 ms.
        pollfd polled[2];
        nfds_t count = 0;
        for (int fd : pipes_)
            if (fd >= 0)
                polled[count++] = {fd, POLLIN, 0};
        // With both pipes closed, count is 0 and this is a plain 5 ms sleep.
        poll(polled, count, 5);
    }
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment, std::chrono::milliseconds timeout)
{
    ChildProcess child(program, args, environment, Stream::Captured(), Stream::Captured());
    RunResult result;
    // On a timeout Status keeps its initial value and the destructor kills the child; death by a
    // signal gives -1.
    if (const std::optional<int> status = child.Wait(timeout))
        result.Status = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    result.Out = child.Output();
    result.Err = child.Errors();
    return result;
}

RunResult RunShell(const std::string& folder, const std::string& command)
{
    // The folder arrives as the shell's $0, so spaces or quotes in it need no escaping.
    return RunProgram("/bin/sh", {"-c", "cd \"$0\" && " + command, folder});
}

RunResult RunMeasured(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, const Stream& out,
                      std::chrono::milliseconds timeout)
{
    const TemporaryFolder folder;
    const std::string peakFile = folder.Path("peak");
    std::vector<std::string> measured{peakFile, program};
    measured.insert(measured.end(), args.begin(), args.end());
    RunResult result;
    {
        // The inner scope ends the child, killing it after a timeout, before the peak file is
        // read.
        ChildProcess child(MEASURED_RUN_PROGRAM, measured, environment, out, Stream::Captured());
        if (const std::optional<int> status = child.Wait(timeout))
            result.Status = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
        result.Out = child.Output();
        result.Err = child.Errors();
    }
    const std::string peak = ReadFile(peakFile);
    // std::stol throws on empty text, so an empty result counts as 0.
    result.PeakKilobytes = peak.empty() ? 0 : std::stol(peak);
    return result;
}

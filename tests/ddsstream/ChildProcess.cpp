// SPDX-License-Identifier: MIT
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In the child, between fork and exec: only calls that are safe there.
void Place(const Stream& stream, int fd, int pipeEnd)
{
    switch (stream.Is) {
    case Stream::Kind::File: {
        // Runs between fork and exec, so a failure can only be told by exit status: 127 here, the
        // same as when execve fails.
        const int file = open(stream.Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0)
            _exit(127);
        // If standard output was closed just before, open may hand back that very number; closing
        // it after the copy leaves it closed for the program.
        dup2(file, fd);
        close(file);
        break;
    }
    case Stream::Kind::Closed:
        close(fd);
        break;
    case Stream::Kind::ReaderGone:
        // The copy made by dup2 does not inherit close-on-exec, so it survives execve while the
        // pipe's own descriptors vanish.
        dup2(pipeEnd, fd);
        break;
    }
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, const Stream& out,
                           const Stream& err)
{
    // All strings are in place before pointers to them are taken, since a growing vector would
    // move them.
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
        // The name keeps its '=', so setting PATHS=x does not drop the test's PATH=.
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

    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Nobody will ever read the pipe.
    close(pipeEnds[0]);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        // The test may block signals (a run in-process does); the child starts clean.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        Place(out, STDOUT_FILENO, pipeEnds[1]);
        Place(err, STDERR_FILENO, pipeEnds[1]);
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    close(pipeEnds[1]);
}

ChildProcess::~ChildProcess()
{
    // Once Wait has collected the child, its number may belong to another process, so it must not
    // be killed. Otherwise waitpid blocks until the killed child is gone and leaves no zombie.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void ChildProcess::Signal(int signal) const
{
    kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    std::optional<int> status;
    WaitUntil(
        [&] {
            int raw = 0;
            // WNOHANG gives 0 while the child runs. A status can be collected once: a later Wait
            // polls until its timeout and returns nothing.
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                status = raw;
                reaped_ = true;
            }
            return status.has_value();
        },
        timeout);
    return status;
}

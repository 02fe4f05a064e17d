// SPDX-License-Identifier: MIT
#include "platform/StopSignals.h"

#include <cerrno>
#include <system_error>

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

// Blocks three signals so that they queue for a descriptor instead of interrupting the program,
// and hands them out through non-blocking reads. The mask found here is kept for the destructor to
// put back.
StopSignals::StopSignals()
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

StopSignals::~StopSignals()
{
    // Signals that came during the stop were answered by it.
    while (Take()) {
    }
    close(fd_);
    // Comes after the draining: a signal still pending would be delivered as soon as it is
    // unblocked.
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

bool StopSignals::Take()
{
    signalfd_siginfo info;
    ssize_t got;
    while ((got = read(fd_, &info, sizeof info)) < 0 && errno == EINTR) {
    }
    return got == ssize_t(sizeof info);
}

} // namespace platform

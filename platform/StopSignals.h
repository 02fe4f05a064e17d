// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP (the terminal or the ssh session closed),
// blocked in the creating thread and so in every worker it starts later,
// and read from a signalfd: a signal only ever asks the program's loop to
// stop, which then runs the board's stop sequence. For the headless
// programs (ddsstream, ddsscpi).
#pragma once

#include <signal.h>

namespace platform {

class StopSignals {
public:
    // Main thread, before any worker starts. Throws std::system_error when
    // the signalfd cannot be had.
    StopSignals();
    // Main thread: takes the signals still waiting and restores the mask.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Main thread: readable while a signal waits (for poll).
    int Fd() const { return fd_; }
    // Main thread: true if a signal was waiting, which is taken.
    bool Take();

private:
    sigset_t signals_;
    sigset_t before_;
    int fd_ = -1;
};

} // namespace platform

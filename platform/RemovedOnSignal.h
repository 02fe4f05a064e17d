// SPDX-License-Identifier: MIT
// A file that is removed if a signal ends the process before the file is
// done with: a temporary that must not be left behind by Ctrl+C, a closed
// terminal, a kill or a reader that went away.
#pragma once

#include <string>

namespace platform {

// While one lives, SIGINT, SIGTERM, SIGHUP and SIGPIPE, where they have
// their default action (ending the process), first remove the file and then
// end the process as they would have. Signals the program ignores or
// handles itself are left as they are: the program then finishes its work
// and removes the file in the ordinary way. Any thread; a few may live at
// once (past that, the file is only removed in the ordinary way).
class RemovedOnSignal {
public:
    // `path` must stay unchanged while the object lives.
    explicit RemovedOnSignal(const std::string& path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

private:
    int slot_ = -1;
};

} // namespace platform

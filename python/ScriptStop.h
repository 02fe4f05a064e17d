// SPDX-License-Identifier: MIT
// How a script's stop waits for the frame in transfer, as ddsstream's does:
// without the GIL, in turns of 50 ms that run Python's signal handlers, the
// waiting line on sys.stderr after 2 s, and given up by an exception a
// handler raises (Ctrl+C's KeyboardInterrupt) or once the script's timeout
// has passed; the frame then gets ddsstream's short grace.
#pragma once

#include "runcontrol/StopPolicy.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <optional>
#include <string>

// Why a stop's wait was given up. Destroyed holding the GIL (it may hold a
// Python exception).
struct StopGivenUp {
    // The exception a signal handler raised during the wait.
    std::optional<pybind11::error_already_set> Error;
    // The script's timeout passed first.
    bool TimedOut = false;
};

// Thread holding the GIL: the policy for a stop run on the same thread
// without the GIL, recording into `given` why it gave up. An exception
// raised within `ignoreWithin` of the stop's start is the echo of the
// signal that asked for it and is dropped. `given` must outlive the stop.
StopPolicy ScriptStopPolicy(StopGivenUp& given, std::optional<std::chrono::milliseconds> timeout,
                            std::chrono::milliseconds ignoreWithin);

// Any thread, with or without the GIL: writes a line to sys.stderr,
// prefixed "ddsgen: ".
void SayOnStderr(const std::string& line);
// Any thread: ddsstream's waiting line, by SayOnStderr.
void SayWaitingForFrame();

// SPDX-License-Identifier: MIT
// The stop's wait for the frame in transfer as a headless program gives it
// up: by a signal (one within SameSignalWindow of the stop's start is the
// copy of the one that asked for the stop, and is dropped), or, for a
// program that must keep serving, once it has waited `patience`; then the
// frame gets FrameInTransferGrace to come back.
#pragma once

#include "runcontrol/StopPolicy.h"

#include <chrono>
#include <functional>
#include <optional>

// Any thread: the policy; `signalTaken` is asked on the stopping thread
// and says whether a signal was waiting (and takes it).
StopPolicy SignalledStop(std::function<bool()> signalTaken,
                         std::optional<std::chrono::milliseconds> patience = std::nullopt);

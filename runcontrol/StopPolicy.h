// SPDX-License-Identifier: MIT
// How a front end waits, at a stop, for the frame in transfer: the frame
// normally comes back within milliseconds; one that does not (a slow or
// missing clock, a board that hangs) is waited for in turns, until it comes
// or the user gives the stop up.
#pragma once

#include <chrono>
#include <functional>

struct StopPolicy {
    // The first stretch blocks the front end's thread: most frames come
    // back within it.
    std::chrono::milliseconds QuietWait{20};
    // Then the wait goes in turns of at most this.
    std::chrono::milliseconds Turn{20};
    // The front end's turn: runs its event loop for at most the time given.
    // Without it a turn blocks until the stream thread ends or the turn is up.
    std::function<void(std::chrono::milliseconds)> Pause;
    // Asked before each turn with the time waited so far: true once the
    // user gave the stop up (the window closed, a signal came).
    std::function<bool(std::chrono::milliseconds waited)> GiveUp;
    // How long the frame in transfer still gets once the stop is given up.
    std::chrono::milliseconds Grace{0};
};

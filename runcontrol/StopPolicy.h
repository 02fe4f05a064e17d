// SPDX-License-Identifier: MIT
// How a front end waits, at a stop, for the frame in transfer: the frame
// normally comes back within milliseconds; one that does not (a slow or
// missing clock, a board that hangs) is waited for in turns, until it comes
// or the user gives the stop up.
#pragma once

#include <chrono>
#include <functional>

// The stop's times, for every front end.
//
// When the waiting line comes, and what it says.
inline constexpr std::chrono::milliseconds WaitingLineAfter{2000};
inline constexpr const char* WaitingLine =
    "Waiting for the board to finish the frame in transfer...";
// How long the frame in transfer still gets once the user has given up.
inline constexpr std::chrono::milliseconds FrameInTransferGrace{300};
// Signals this soon after the stop began are copies of the one that asked
// for it, not a second request: `timeout` sends its signal to the program
// and then to its whole process group, and a terminal's Ctrl+C reaches
// every process of the foreground group (ddsstream, a script's Ctrl+C).
inline constexpr std::chrono::milliseconds SameSignalWindow{250};
// The window: frames normally come back within milliseconds (30.72 ms at
// 1000 kHz), and for those Stop runs through without the event loop; longer
// waits run the event loop and look this often whether the stream thread
// has ended.
inline constexpr std::chrono::milliseconds WindowQuietWait{50};
inline constexpr std::chrono::milliseconds WindowStreamEndPoll{5};
// ddsstream: how often the stop's wait looks for a signal, and how often
// the wait for a played input to fill the queue does.
inline constexpr std::chrono::milliseconds CommandSignalPoll{20};
inline constexpr std::chrono::milliseconds CommandPrimePoll{5};
// A script: how often the wait runs Python's signal handlers.
inline constexpr std::chrono::milliseconds ScriptSignalTurn{50};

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

// SPDX-License-Identifier: MIT
#include "runcontrol/SignalledStop.h"

// Fills a StopPolicy whose wait looks for a signal, and at the optional patience, at every
// CommandSignalPoll.
StopPolicy SignalledStop(std::function<bool()> signalTaken,
                         std::optional<std::chrono::milliseconds> patience)
{
    StopPolicy policy;
    policy.QuietWait = CommandSignalPoll;
    policy.Turn = CommandSignalPoll;
    policy.GiveUp = [signalTaken = std::move(signalTaken),
                     patience](std::chrono::milliseconds waited) {
        // The signal is asked for before the time is compared, so an early one is taken and
        // dropped: at 100 ms it is used up, at 260 ms it ends the wait. In the other order the
        // early copy would stay waiting and count once 250 ms had passed.
        return (signalTaken() && waited >= SameSignalWindow) || (patience && waited >= *patience);
    };
    policy.Grace = FrameInTransferGrace;
    return policy;
}

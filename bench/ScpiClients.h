// SPDX-License-Identifier: MIT
// The clients that load the SCPI server in figure 13, each meant for a
// thread of its own: a poller asking MEASure:RATE? as fast as it is
// answered, and a sender of garbage that can never amount to a command.
#pragma once

#include "bench/Measure.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

struct PollerTally {
    std::vector<uint32_t> RoundTripNs; // each answered query's, send to reply
    uint64_t Failures = 0;             // queries unanswered in 2 s, or cut by a close
    uint64_t Connections = 0;
    std::string LastReply;
};

// Its own thread: connects to 127.0.0.1:`port` and asks MEASure:RATE? one
// query at a time until `end` (reconnecting when closed).
void PollRate(uint16_t port, Clock::time_point end, PollerTally& tally);

struct GarbageTally {
    uint64_t Connections = 0;
    uint64_t Bytes = 0;
    uint64_t ClosedByServer = 0; // closed or reset by the server, at any time
    uint64_t LeftOpen = 0;       // the server had not closed within 2 s
    uint64_t CutBlocks = 0;      // closed by the client in the middle of a block
    uint64_t SendsRefused = 0;   // a send the server took nothing of for 1 s
};

// Its own thread: connection after connection until `end`, each sending
// between 1 KiB and 1 MiB of garbage (draining what comes back), then
// ending its sending side and waiting for the server to close, or closing
// in the middle of a block.
void SendGarbage(uint16_t port, Clock::time_point end, uint64_t seed, GarbageTally& tally);

// One piece of garbage: a line of printable or binary junk, a header far
// too long, a bad block or a run of junk lines. No piece holds a command
// the server could run (each junk line starts with '%', and none holds the
// bytes that separate commands or start strings and blocks), and no block
// of it is whole and valid.
std::string GarbagePiece(std::mt19937_64& random);

} // namespace bench

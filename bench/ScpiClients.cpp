// SPDX-License-Identifier: MIT
#include "bench/ScpiClients.h"

#include "bench/LineClient.h"

#include <algorithm>
#include <thread>

namespace bench {

namespace {

using namespace std::chrono_literals;

// A junk byte: any but LF and CR (which end a message), ';' (which starts
// the next command), and the quotes and '#' (which start a string or a
// block that could swallow the LF); printable ones only when asked.
char JunkByte(std::mt19937_64& random, bool printable)
{
    for (;;) {
        const char c = printable ? char(' ' + random() % 95) : char(random() % 256);
        if (c != '\n' && c != '\r' && c != ';' && c != '"' && c != '\'' && c != '#')
            return c;
    }
}

std::string JunkLine(std::mt19937_64& random, bool printable, size_t most, const char* end)
{
    std::string line = "%";
    for (size_t n = 1 + random() % most; n > 0; --n)
        line += JunkByte(random, printable);
    return line + end;
}

// A block that the server refuses whether a run goes or not.
std::string BadBlock(std::mt19937_64& random)
{
    std::string block = "PATT:DATA ";
    switch (random() % 5) {
    case 0: { // an odd count of bytes, of any value (a block's LF is data)
        const size_t length = 1 + 2 * (random() % 4);
        block += "#1" + std::to_string(length);
        for (size_t i = 0; i < length; ++i)
            block += char(random() % 256);
        break;
    }
    case 1: // an indefinite block of an odd count of bytes
        block += "#0";
        for (size_t n = 1 + 2 * (random() % 50); n > 0; --n)
            block += JunkByte(random, false);
        break;
    case 2: // more than a message may hold: refused at its header, the
            // rest of the connection's bytes then skipped as the block's
        block += "#9999999999";
        break;
    case 3: // not a length
        block += "#3" + std::string(1, char('A' + random() % 26)) + "12";
        break;
    default: // a '#' that starts nothing
        block += "#Q";
        break;
    }
    return block + "\n";
}

} // namespace

std::string GarbagePiece(std::mt19937_64& random)
{
    switch (random() % 5) {
    case 0:
        return JunkLine(random, true, 200, "\n");
    case 1:
        return JunkLine(random, false, 200, "\n");
    case 2: { // a header of letters, some past the 64 KiB a message may hold
        const size_t length = 1000 + random() % 100'000;
        std::string header(length, 'A');
        for (char& c : header)
            c = char('A' + random() % 26);
        return header + "?\n";
    }
    case 3:
        return BadBlock(random);
    default: {
        std::string lines;
        for (size_t n = 1 + random() % 20; n > 0; --n)
            lines += JunkLine(random, true, 30, random() % 2 ? "\r\n" : "\n");
        return lines;
    }
    }
}

void PollRate(uint16_t port, Clock::time_point end, PollerTally& tally)
{
    tally.RoundTripNs.reserve(1 << 20);
    LineClient client(port);
    ++tally.Connections;
    while (Clock::now() < end) {
        if (!client.Open()) {
            std::this_thread::sleep_for(10ms);
            client = LineClient(port);
            ++tally.Connections;
            continue;
        }
        const Clock::time_point sent = Clock::now();
        const std::optional<std::string> reply =
            client.Query("MEAS:RATE?", std::min(sent + 2s, end + 1s));
        if (!reply) {
            ++tally.Failures;
            continue;
        }
        const auto nanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - sent).count();
        tally.RoundTripNs.push_back(uint32_t(std::min<int64_t>(nanoseconds, UINT32_MAX)));
        tally.LastReply = *reply;
    }
}

void SendGarbage(uint16_t port, Clock::time_point end, uint64_t seed, GarbageTally& tally)
{
    std::mt19937_64 random(seed);
    while (Clock::now() < end) {
        LineClient client(port);
        if (!client.Open()) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        ++tally.Connections;
        const size_t budget = size_t(1024) << (random() % 11);
        size_t sent = 0;
        while (client.Open() && sent < budget && Clock::now() < end) {
            const std::string piece = GarbagePiece(random);
            // A send still waiting when the run ends is no fault.
            if (!client.Send(piece, std::min(Clock::now() + 1s, end))) {
                if (!client.ClosedByPeer() && Clock::now() < end)
                    ++tally.SendsRefused;
                break;
            }
            sent += piece.size();
            tally.Bytes += piece.size();
            client.Drain();
        }
        if (!client.Open()) {
            if (client.ClosedByPeer())
                ++tally.ClosedByServer;
        } else if (random() % 4 == 0) {
            // A block cut short by the close: 2000 bytes announced, 100 sent.
            const std::string cut = "PATT:DATA #42000" + std::string(100, '\xAB');
            if (client.Send(cut, std::min(Clock::now() + 1s, end)))
                tally.Bytes += cut.size();
            client.Close();
            ++tally.CutBlocks;
        } else if (client.FinishAndWaitForClose(std::min(Clock::now() + 2s, end + 1s))) {
            ++tally.ClosedByServer;
        } else {
            ++tally.LeftOpen;
        }
    }
}

} // namespace bench

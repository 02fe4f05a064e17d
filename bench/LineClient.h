// SPDX-License-Identifier: MIT
// A TCP client of lines for the benchmark's figures of the SCPI server:
// every send and every wait has a deadline, so that a server that stops
// answering cannot hold a figure up.
#pragma once

#include "bench/Measure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bench {

class LineClient {
public:
    // The thread that owns the client, for every method. Connects to
    // 127.0.0.1:`port`; not Open() when it could not (refused, or not
    // within a second).
    explicit LineClient(uint16_t port);
    ~LineClient();
    LineClient(LineClient&& other) noexcept;
    LineClient& operator=(LineClient&& other) noexcept;
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    bool Open() const { return fd_ >= 0; }
    // Whether the last close was the peer's (it closed or reset the
    // connection), not a deadline's nor Close's.
    bool ClosedByPeer() const { return closedByPeer_; }
    int Fd() const { return fd_; }

    // Sends every byte by `deadline`; false (and the client closed) when
    // the peer went away or the deadline passed first.
    bool Send(std::string_view bytes, Clock::time_point deadline);
    // The next line without its LF; nothing (and the client closed) when
    // the peer closed or the deadline passed first.
    std::optional<std::string> ReadLine(Clock::time_point deadline);
    // Send(text + LF), then ReadLine.
    std::optional<std::string> Query(const std::string& text, Clock::time_point deadline);
    // Reads and drops what has arrived, without waiting; false when the
    // peer has closed (the client is closed then).
    bool Drain();
    // Ends the sending side, then drops what arrives until the peer closes
    // (true) or the deadline passes (false); the client is closed after.
    bool FinishAndWaitForClose(Clock::time_point deadline);
    void Close() { Drop(false); }

private:
    void Drop(bool byPeer);

    int fd_ = -1;
    bool closedByPeer_ = false;
    std::string held_; // bytes received after the last line taken
};

// Each of the client's waits is at most this long at a time, so that a
// deadline is seen soon after it passes.
constexpr auto LineClientStep = std::chrono::milliseconds(100);

} // namespace bench

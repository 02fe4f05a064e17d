// SPDX-License-Identifier: MIT
// The server's one event loop: poll over the listening sockets, the
// connections, the run's report queue and the stop signals; no thread per
// client. Every connection shares the one instrument. Bounded: the
// connections at once (more are refused with a line that says so), each
// one's input and unread replies (ConnectionLimits), and its silence (the
// idle timeout).
#pragma once

#include "platform/StopSignals.h"
#include "tools/ddsscpi/CommandTable.h"
#include "tools/ddsscpi/Connection.h"
#include "tools/ddsscpi/Instrument.h"
#include "tools/ddsscpi/ServerOptions.h"
#include "tools/ddsscpi/Sockets.h"

#include <iosfwd>
#include <list>
#include <memory>
#include <vector>

class Server {
public:
    // Main thread, as every method. `log` (standard error) hears of
    // connections, refusals and the stop.
    Server(const ServerOptions& options, std::vector<OwnedFd> listeners, std::ostream& log);

    // Serves until a stop signal, then stops a run with the whole stop
    // sequence; the exit status (ExitStopped, or ExitAbandoned when the
    // frame in transfer never came back).
    int Run();

private:
    // One turn of the loop: a poll and what it found ready; false when the
    // poll itself failed.
    bool Turn();
    // Closes the connections done, overrun or idle.
    void CloseSpent();
    void Accept(int listener);
    bool Allowed(const sockaddr_storage& peer) const;
    void Refuse(int fd, const std::string& peer);
    // Reads and writes what the connection's socket is ready for; false
    // once it must be closed.
    bool Serve(Connection& connection, short events);
    void Close(std::list<Connection>::iterator connection, const char* why);
    // Every connection that waits for the run's end goes on, once it has.
    void ResumeAfterRun();
    void ConditionChanged(uint16_t before, uint16_t now);
    int PollTimeout() const;

    ServerOptions options_;
    ConnectionLimits limits_;
    std::vector<OwnedFd> listeners_;
    std::ostream& log_;
    platform::StopSignals signals_;
    bool stopAsked_ = false;
    CommandTable table_;
    std::list<Connection> connections_;
    uint64_t nextId_ = 1;
    uint64_t refusedUnlogged_ = 0;
    std::chrono::steady_clock::time_point lastRefusalLog_{};
    // Declared last: its run ends before the connections and signals go.
    std::unique_ptr<Instrument> device_;
};

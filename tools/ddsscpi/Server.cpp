// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/Server.h"

#include "text/Printable.h"
#include "tools/ddsscpi/DeviceErrors.h"
#include "tools/ddsscpi/ExitStatus.h"

#include <algorithm>
#include <cerrno>
#include <ostream>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What one read takes from a socket: a block's data in large pieces, which
// cost little to take; other input, which is parsed and run byte by byte,
// in small ones, so that a client flooding lines holds the loop only
// briefly before the other connections' turns.
constexpr size_t BlockReadBytes = 64 * 1024;
constexpr size_t LineReadBytes = 4 * 1024;
// The kernel's own buffer of a connection's replies: small, so that a
// client that does not read meets the server's bound soon.
constexpr int SendBufferBytes = 64 * 1024;
// How often a stuck stop looks for the frame in transfer.
constexpr int StuckLookMs = 100;
// Refused connections are logged at most this often, with their count.
constexpr std::chrono::seconds RefusalLogPeriod{1};

std::string PeerText(const sockaddr_storage& peer)
{
    const std::optional<NetworkAddress> address = AddressOf(peer);
    if (!address)
        return "an unknown address";
    const uint16_t port = peer.ss_family == AF_INET
                              ? ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port)
                              : ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
    return ListenText(*address, port);
}

} // namespace

Server::Server(const ServerOptions& options, std::vector<OwnedFd> listeners, std::ostream& log)
    : options_(options), listeners_(std::move(listeners)), log_(log)
{
    device_ = std::make_unique<Instrument>(
        options.Board,
        [this] {
            // A signal taken during a stop's wait still ends the server.
            const bool taken = signals_.Take();
            stopAsked_ = stopAsked_ || taken;
            return taken;
        },
        [this](uint16_t before, uint16_t now) { ConditionChanged(before, now); }, options.Metrics,
        log);
}

int Server::Run()
{
    while (!stopAsked_)
        if (!Turn())
            break;
    log_ << "ddsscpi: stopping\n" << std::flush;
    if (!device_->StopForExit()) {
        log_ << "ddsscpi: the board did not finish the frame in transfer; ending without the "
                "rest of the stop sequence.\n"
             << std::flush;
        // The stream thread still uses the run's memory: nothing is freed.
        _exit(ExitAbandoned);
    }
    return ExitStopped;
}

bool Server::Turn()
{
    std::vector<pollfd> watch{{signals_.Fd(), POLLIN, 0},
                              {device_->Run().Reports().WakeFd(), POLLIN, 0}};
    for (const OwnedFd& listener : listeners_)
        watch.push_back({listener.Get(), POLLIN, 0});
    const size_t firstConnection = watch.size();
    std::vector<std::list<Connection>::iterator> polled;
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        short events = it->Reading() ? POLLIN : 0;
        if (!it->Output().empty())
            events |= POLLOUT;
        watch.push_back({it->Fd(), events, 0});
        polled.push_back(it);
    }
    if (poll(watch.data(), watch.size(), PollTimeout()) < 0)
        return errno == EINTR;
    if ((watch[0].revents & POLLIN) != 0 && signals_.Take())
        stopAsked_ = true;
    if ((watch[1].revents & POLLIN) != 0 || device_->State() == RunState::Stuck)
        if (std::optional<scpi::Error> error = device_->Serve())
            for (Connection& connection : connections_)
                connection.Client().Fail(*error);
    for (size_t i = 0; i < polled.size(); ++i)
        if (watch[firstConnection + i].revents != 0
            && !Serve(*polled[i], watch[firstConnection + i].revents))
            Close(polled[i], nullptr);
    ResumeAfterRun();
    CloseSpent();
    // Listeners last: a refused flood does not delay the clients served.
    for (size_t i = 2; i < firstConnection; ++i)
        if ((watch[i].revents & POLLIN) != 0)
            Accept(watch[i].fd);
    return true;
}

void Server::CloseSpent()
{
    const auto now = Connection::Clock::now();
    for (auto it = connections_.begin(); it != connections_.end();) {
        const auto next = std::next(it);
        if (it->Overrun())
            Close(it, "its replies were not read");
        else if (it->Finished())
            Close(it, nullptr);
        else if (!it->Waiting() && now - it->LastInput() >= options_.IdleTimeout)
            Close(it, "it sent nothing within the idle timeout");
        it = next;
    }
}

int Server::PollTimeout() const
{
    if (device_->State() == RunState::Stuck)
        return StuckLookMs;
    auto soonest = Connection::Clock::time_point::max();
    for (const Connection& connection : connections_)
        if (!connection.Waiting())
            soonest = std::min(soonest, connection.LastInput() + options_.IdleTimeout);
    if (soonest == Connection::Clock::time_point::max())
        return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(soonest - Connection::Clock::now());
    return int(std::clamp<int64_t>(left.count(), 0, 60000));
}

void Server::Accept(int listener)
{
    // A burst of connections is taken whole, within a bound per turn.
    for (int taken = 0; taken < 64; ++taken) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        OwnedFd socket(fd);
        const std::string peerText = PeerText(peer);
        if (!Allowed(peer)) {
            log_ << "ddsscpi: closed a connection from " << peerText
                 << ": not in --allow (or, without it, not a loopback address)\n"
                 << std::flush;
            continue;
        }
        if (connections_.size() >= options_.MostConnections) {
            Refuse(fd, peerText);
            continue;
        }
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &SendBufferBytes, sizeof SendBufferBytes);
        connections_.emplace_back(std::move(socket), nextId_++, peerText, limits_);
        log_ << "ddsscpi: connection " << connections_.back().Client().Id() << " from " << peerText
             << '\n'
             << std::flush;
    }
}

bool Server::Allowed(const sockaddr_storage& peer) const
{
    const std::optional<NetworkAddress> address = AddressOf(peer);
    if (!address)
        return false;
    // Without --allow the loopback addresses; with it, its networks alone.
    if (options_.Allow.empty())
        return IsLoopback(*address);
    return std::any_of(options_.Allow.begin(), options_.Allow.end(),
                       [&](const AddressRange& range) { return InRange(range, *address); });
}

void Server::Refuse(int fd, const std::string& peer)
{
    const std::string line =
        scpi::ErrorReply(scpi::DeviceError(
            TooManyConnectionsError, "Too many connections",
            "the server serves " + std::to_string(options_.MostConnections) + " at once"))
        + "\n";
    // Best effort: a socket just accepted has room for one line.
    (void)!send(fd, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ++refusedUnlogged_;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRefusalLog_ >= RefusalLogPeriod) {
        log_ << "ddsscpi: refused " << refusedUnlogged_ << " connection(s), the last from " << peer
             << ": " << options_.MostConnections << " connections at once already\n"
             << std::flush;
        refusedUnlogged_ = 0;
        lastRefusalLog_ = now;
    }
}

bool Server::Serve(Connection& connection, short events)
{
    if ((events & POLLOUT) != 0 && !connection.Output().empty()) {
        const std::string& output = connection.Output();
        const ssize_t sent =
            send(connection.Fd(), output.data(), output.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (sent > 0)
            connection.Sent(size_t(sent));
    }
    if ((events & POLLERR) != 0)
        return false;
    if ((events & (POLLIN | POLLHUP)) == 0 || !connection.Reading())
        return (events & POLLHUP) == 0;
    char buffer[BlockReadBytes];
    const size_t want = connection.InBlockData() ? BlockReadBytes : LineReadBytes;
    const ssize_t got = recv(connection.Fd(), buffer, want, MSG_DONTWAIT);
    if (got == 0) {
        // The client sent all it will: a message it did not end is dropped,
        // the replies to the others still go out (`echo '*IDN?' | nc -N`).
        connection.EndInput();
        return true;
    }
    if (got < 0)
        return errno == EAGAIN || errno == EINTR;
    connection.Received(std::string_view(buffer, size_t(got)), table_, *device_);
    return true;
}

void Server::Close(std::list<Connection>::iterator connection, const char* why)
{
    if (device_->LockOwner == connection->Client().Id())
        device_->LockOwner.reset();
    log_ << "ddsscpi: connection " << connection->Client().Id() << " from " << connection->Peer()
         << " closed" << (why ? std::string(": ") + why : "") << '\n'
         << std::flush;
    connections_.erase(connection);
}

void Server::ResumeAfterRun()
{
    if (device_->State() != RunState::Idle)
        return;
    for (Connection& connection : connections_) {
        // A connection may start the next run on resuming.
        if (device_->State() != RunState::Idle)
            return;
        Session& session = connection.Client();
        if (session.OperationCompletePending) {
            session.OperationCompletePending = false;
            session.EventStatus |= OperationCompleteBit;
        }
        connection.RunEnded(table_, *device_);
    }
}

void Server::ConditionChanged(uint16_t before, uint16_t now)
{
    for (Connection& connection : connections_)
        connection.Client().OperationChanged(before, now);
}

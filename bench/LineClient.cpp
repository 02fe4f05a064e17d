// SPDX-License-Identifier: MIT
#include "bench/LineClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <utility>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

namespace {

void SetTimeout(int fd, int option, std::chrono::microseconds timeout)
{
    timeval value{time_t(timeout.count() / 1'000'000), suseconds_t(timeout.count() % 1'000'000)};
    setsockopt(fd, SOL_SOCKET, option, &value, sizeof value);
}

bool Retry(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

LineClient::LineClient(uint16_t port)
{
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    // The connect waits at most the send timeout; later, each send and
    // receive waits a step at a time.
    SetTimeout(fd_, SO_SNDTIMEO, std::chrono::seconds(1));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Close();
        return;
    }
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    SetTimeout(fd_, SO_SNDTIMEO, LineClientStep);
    SetTimeout(fd_, SO_RCVTIMEO, LineClientStep);
}

LineClient::~LineClient()
{
    Close();
}

LineClient::LineClient(LineClient&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), closedByPeer_(other.closedByPeer_),
      held_(std::move(other.held_))
{
}

LineClient& LineClient::operator=(LineClient&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        closedByPeer_ = other.closedByPeer_;
        held_ = std::move(other.held_);
    }
    return *this;
}

void LineClient::Drop(bool byPeer)
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    held_.clear();
    closedByPeer_ = byPeer;
}

bool LineClient::Send(std::string_view bytes, Clock::time_point deadline)
{
    while (fd_ >= 0 && !bytes.empty()) {
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0)
            bytes.remove_prefix(size_t(sent));
        else if (sent == 0 || !Retry(errno))
            Drop(true);
        else if (Clock::now() >= deadline)
            Close();
    }
    return fd_ >= 0;
}

std::optional<std::string> LineClient::ReadLine(Clock::time_point deadline)
{
    char buffer[4096];
    while (fd_ >= 0) {
        if (const size_t end = held_.find('\n'); end != std::string::npos) {
            std::string line = held_.substr(0, end);
            held_.erase(0, end + 1);
            return line;
        }
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0)
            held_.append(buffer, size_t(got));
        else if (got == 0 || !Retry(errno))
            Drop(true);
        else if (Clock::now() >= deadline)
            Close();
    }
    return std::nullopt;
}

std::optional<std::string> LineClient::Query(const std::string& text, Clock::time_point deadline)
{
    if (!Send(text + '\n', deadline))
        return std::nullopt;
    return ReadLine(deadline);
}

bool LineClient::Drain()
{
    char buffer[4096];
    while (fd_ >= 0) {
        const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0)
            continue;
        if (got < 0 && Retry(errno))
            return true;
        Drop(true);
    }
    return false;
}

bool LineClient::FinishAndWaitForClose(Clock::time_point deadline)
{
    if (fd_ < 0)
        return false;
    shutdown(fd_, SHUT_WR);
    char buffer[4096];
    for (;;) {
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0)
            continue;
        const bool closedByPeer = got == 0 || !Retry(errno);
        if (closedByPeer || Clock::now() >= deadline) {
            Drop(closedByPeer);
            return closedByPeer;
        }
    }
}

} // namespace bench

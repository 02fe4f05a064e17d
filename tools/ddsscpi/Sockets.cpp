// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/Sockets.h"

#include "platform/DescriptorOutput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The first descriptor systemd passes (SD_LISTEN_FDS_START).
constexpr int FirstPassedFd = 3;
// More than a socket unit would ever pass.
constexpr long MostPassedFds = 64;
// Bounds the connections the kernel holds until they are accepted, not those being served, which
// MostConnections limits.
constexpr int ListenBacklog = 64;

// For the sockets systemd passes; OpenListener asks for both properties when it creates its own.
// The status flags are read first so that the others stay as they were.
bool MakeNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0
           && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

// A whole, non-negative decimal number, or nothing when the text is null, empty, negative, too
// large or followed by anything else: "3" gives 3, "3x" nothing.
std::optional<long> Number(const char* text)
{
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char* end = nullptr;
    // strtol reports an overflow through errno and never resets it, so an older error would look
    // like one.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

// 0 is a valid descriptor; only a negative one means that nothing is owned.
OwnedFd::~OwnedFd()
{
    if (fd_ >= 0)
        close(fd_);
}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept
{
    // Without this test, a self-assignment would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::variant<OwnedFd, std::string> OpenListener(const ListenAddress& address)
{
    const int family = address.Address.Family;
    // Owned from here on, so each failure return below closes it.
    OwnedFd fd(socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // Reads errno when called, so call it directly after the step that failed.
    const auto failed = [&](const char* step) {
        return std::string(step) + " " + ListenText(address.Address, address.Port) + ": "
               + platform::ErrorText(errno);
    };
    if (fd.Get() < 0)
        return failed("cannot open a socket for");
    const int on = 1;
    // A restarted server gets its port back at once.
    setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Zeroed, so the fields not set below, such as the IPv6 scope and flow label, are 0.
    sockaddr_storage socketAddress{};
    socklen_t length = 0;
    if (family == AF_INET) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(socketAddress);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(address.Port);
        std::memcpy(&v4.sin_addr, address.Address.Bytes.data(), 4);
        length = sizeof v4;
    } else {
        // [::] means IPv6 alone: IPv4 has its own --listen, and its own
        // --allow ranges.
        setsockopt(fd.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        auto& v6 = reinterpret_cast<sockaddr_in6&>(socketAddress);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(address.Port);
        std::memcpy(&v6.sin6_addr, address.Address.Bytes.data(), 16);
        length = sizeof v6;
    }
    // The socket options above have to be set before this to count. With port 0 the kernel picks a
    // free port here, and LocalAddress can tell which.
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&socketAddress), length) != 0)
        return failed("cannot listen on");
    if (listen(fd.Get(), ListenBacklog) != 0)
        return failed("cannot listen on");
    return fd;
}

std::variant<std::vector<OwnedFd>, std::string> SystemdListeners()
{
    const std::optional<long> pid = Number(std::getenv("LISTEN_PID"));
    const std::optional<long> count = Number(std::getenv("LISTEN_FDS"));
    // Removed whatever the checks below decide; both numbers are already converted, so nothing
    // still points into the environment.
    unsetenv("LISTEN_PID");
    unsetenv("LISTEN_FDS");
    unsetenv("LISTEN_FDNAMES");
    std::vector<OwnedFd> listeners;
    // The variables may have been meant for another process (a parent's).
    if (!pid || !count || *pid != long(getpid()))
        return listeners;
    if (*count > MostPassedFds)
        return "LISTEN_FDS=" + std::to_string(*count) + " is more sockets than a unit passes";
    // With LISTEN_FDS=2 this checks descriptors 3 and 4; with 0 the list stays empty.
    for (int fd = FirstPassedFd; fd < FirstPassedFd + int(*count); ++fd) {
        int listening = 0;
        int type = 0;
        socklen_t size = sizeof listening;
        socklen_t typeSize = sizeof type;
        // MakeNonBlocking stands last so that only a descriptor that passed the other tests is
        // changed. On a failure, the ones already taken are closed with the vector.
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0
            || getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || !listening
            || type != SOCK_STREAM || !MakeNonBlocking(fd))
            return "descriptor " + std::to_string(fd)
                   + " from systemd is not a listening stream socket (Accept=no)";
        listeners.emplace_back(fd);
    }
    return listeners;
}

std::optional<ListenAddress> LocalAddress(int fd)
{
    sockaddr_storage socketAddress{};
    socklen_t length = sizeof socketAddress;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&socketAddress), &length) != 0)
        return std::nullopt;
    const std::optional<NetworkAddress> address = AddressOf(socketAddress);
    if (!address)
        return std::nullopt;
    // Any family but AF_INET is read as IPv6, which relies on AddressOf having turned other
    // families away. The port is stored in network byte order.
    const uint16_t port = socketAddress.ss_family == AF_INET
                              ? ntohs(reinterpret_cast<sockaddr_in&>(socketAddress).sin_port)
                              : ntohs(reinterpret_cast<sockaddr_in6&>(socketAddress).sin6_port);
    return ListenAddress{*address, port};
}

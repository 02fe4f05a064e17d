// SPDX-License-Identifier: MIT
// The server's sockets: a descriptor owned while it lives, the listening
// sockets of --listen, and those systemd hands over by socket activation
// (LISTEN_PID and LISTEN_FDS: the sockets are descriptors 3 onwards).
#pragma once

#include "tools/ddsscpi/NetworkAddress.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A descriptor, closed with its owner. Any thread, one at a time.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd();
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int Get() const { return fd_; }

private:
    int fd_ = -1;
};

// Main thread: a non-blocking socket listening on `address` (an IPv6 one
// for IPv6 alone), or why it cannot be had.
std::variant<OwnedFd, std::string> OpenListener(const ListenAddress& address);

// Main thread, once, before any other descriptor is opened: the listening
// sockets systemd passed to this process, made non-blocking and
// close-on-exec, the variables taken out of the environment so that no
// child inherits them; empty when none were passed; or why they cannot be
// used (a descriptor that is no listening stream socket).
std::variant<std::vector<OwnedFd>, std::string> SystemdListeners();

// Any thread: the address and port a socket is bound to.
std::optional<ListenAddress> LocalAddress(int fd);

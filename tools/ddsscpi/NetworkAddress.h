// SPDX-License-Identifier: MIT
// The addresses of ddsscpi's options: where it listens ("127.0.0.1:5025",
// "[::1]:5025") and whom it lets in ("192.0.2.0/24", "2001:db8::/32"), and
// the peers of its connections matched against them. An IPv4 peer on an
// IPv6 socket (::ffff:a.b.c.d) is matched as the IPv4 address it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sys/socket.h>

// An IPv4 or IPv6 address, its bytes in network order (4 of 16 for IPv4).
struct NetworkAddress {
    int Family = AF_INET; // AF_INET or AF_INET6
    std::array<uint8_t, 16> Bytes{};

    bool operator==(const NetworkAddress&) const = default;
};

// An address with its port, as --listen gives it.
struct ListenAddress {
    NetworkAddress Address;
    uint16_t Port = 0;
};

// A network: the addresses whose first PrefixBits bits are Base's.
struct AddressRange {
    NetworkAddress Base;
    unsigned PrefixBits = 0;
};

// Any thread: "ADDR:PORT" with an IPv4 address or an IPv6 one in brackets,
// the port 0 (any free one) to 65535; nothing for any other text.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);
// Any thread: "ADDR/BITS" or a lone address (all its bits); nothing for
// any other text or a prefix longer than the address.
std::optional<AddressRange> ParseAddressRange(std::string_view text);
// Any thread: the address of a socket address (IPv4-mapped IPv6 made IPv4).
std::optional<NetworkAddress> AddressOf(const sockaddr_storage& socketAddress);
// Any thread: 127.0.0.0/8 or ::1.
bool IsLoopback(const NetworkAddress& address);
// Any thread: whether `address` lies in `range` (of the same family).
bool InRange(const AddressRange& range, const NetworkAddress& address);
// Any thread: "127.0.0.1" or "::1", as the system writes it.
std::string AddressText(const NetworkAddress& address);
// Any thread: "127.0.0.1:5025" or "[::1]:5025".
std::string ListenText(const NetworkAddress& address, uint16_t port);

// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/NetworkAddress.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

// The caller does not say which family it expects: IPv4 is tried first, then IPv6, and the family
// that parsed is recorded. No text is valid as both, since an IPv6 address needs a colon. For IPv4
// the last 12 bytes keep their zeros, so comparing whole addresses stays meaningful.
std::optional<NetworkAddress> ParseAddress(std::string_view text)
{
    // inet_pton wants a terminated string; an address is short.
    if (text.empty() || text.size() > INET6_ADDRSTRLEN)
        return std::nullopt;
    const std::string terminated(text);
    NetworkAddress address;
    if (inet_pton(AF_INET, terminated.c_str(), address.Bytes.data()) == 1) {
        address.Family = AF_INET;
        return address;
    }
    if (inet_pton(AF_INET6, terminated.c_str(), address.Bytes.data()) == 1) {
        address.Family = AF_INET6;
        return address;
    }
    return std::nullopt;
}

std::optional<uint64_t> Digits(std::string_view text, uint64_t most)
{
    // Five digits reach 99999 at most, so the sum below cannot overflow. Signs and spaces are
    // refused, leading zeros are not: "00080" is 80.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + uint64_t(c - '0');
    }
    return value <= most ? std::optional(value) : std::nullopt;
}

unsigned BitsOf(int family)
{
    return family == AF_INET ? 32 : 128;
}

} // namespace

std::optional<ListenAddress> ParseListenAddress(std::string_view text)
{
    std::string_view host;
    std::string_view port;
    if (text.starts_with('[')) {
        // In "[::1]:5025" the "]:" is at 4, so the host is the 3 characters from 1 and the port
        // starts at 6.
        const size_t close = text.find("]:");
        if (close == std::string_view::npos)
            return std::nullopt;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        // The last colon splits, so an unbracketed "::1:5025" still gives the host "::1"; the
        // bracket check below refuses it.
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    const std::optional<NetworkAddress> address = ParseAddress(host);
    const std::optional<uint64_t> number = Digits(port, 65535);
    // An IPv6 address goes in brackets, an IPv4 one without.
    if (!address || !number || (address->Family == AF_INET6) != text.starts_with('['))
        return std::nullopt;
    return ListenAddress{*address, uint16_t(*number)};
}

std::optional<AddressRange> ParseAddressRange(std::string_view text)
{
    const size_t slash = text.find('/');
    const std::optional<NetworkAddress> address = ParseAddress(text.substr(0, slash));
    if (!address)
        return std::nullopt;
    // A lone address keeps this full width, which is also the largest prefix Digits accepts below.
    AddressRange range{*address, BitsOf(address->Family)};
    if (slash != std::string_view::npos) {
        const std::optional<uint64_t> bits = Digits(text.substr(slash + 1), range.PrefixBits);
        // Digits lets five digits pass, a prefix may have three: "/024" is taken, "/00024" is not.
        if (!bits || text.size() - slash - 1 > 3)
            return std::nullopt;
        range.PrefixBits = unsigned(*bits);
    }
    return range;
}

std::optional<NetworkAddress> AddressOf(const sockaddr_storage& socketAddress)
{
    NetworkAddress address;
    if (socketAddress.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(socketAddress);
        std::memcpy(address.Bytes.data(), &v4.sin_addr, 4);
        return address;
    }
    if (socketAddress.ss_family != AF_INET6)
        return std::nullopt;
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(socketAddress);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
        std::memcpy(address.Bytes.data(), v6.sin6_addr.s6_addr + 12, 4);
        return address;
    }
    address.Family = AF_INET6;
    std::memcpy(address.Bytes.data(), v6.sin6_addr.s6_addr, 16);
    return address;
}

bool IsLoopback(const NetworkAddress& address)
{
    if (address.Family == AF_INET)
        return address.Bytes[0] == 127;
    static constexpr std::array<uint8_t, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 1};
    return address.Bytes == loopback;
}

bool InRange(const AddressRange& range, const NetworkAddress& address)
{
    if (range.Base.Family != address.Family)
        return false;
    // Whole bytes are compared first, then the bits left over: /20 takes 8, 8 and 4, the last with
    // the mask 0xF0. Both sides are masked, so host bits set in Base do not matter, and /0 matches
    // every address of the family.
    unsigned bits = range.PrefixBits;
    for (size_t i = 0; bits > 0; ++i) {
        const unsigned take = bits < 8 ? bits : 8;
        const uint8_t mask = uint8_t(0xFF00u >> take);
        if ((range.Base.Bytes[i] & mask) != (address.Bytes[i] & mask))
            return false;
        bits -= take;
    }
    return true;
}

std::string AddressText(const NetworkAddress& address)
{
    // Zeroed, so the text is empty should inet_ntop fail.
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(address.Family, address.Bytes.data(), text, sizeof text);
    return text;
}

std::string ListenText(const NetworkAddress& address, uint16_t port)
{
    const std::string host = AddressText(address);
    return (address.Family == AF_INET6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

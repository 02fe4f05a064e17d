// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/NetworkAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace {

// Checks how listen addresses and address ranges are read, and how a client's address is matched
// against them. ParseListenAddress and ParseAddressRange return an empty optional for text they
// refuse. V4 and V6 build the socket address of a client, AddressOf turns it into a
// NetworkAddress, and InRange or IsLoopback judges that.
TEST(ListenAddress, ReadsAddressesWithTheirPorts)
{
    struct Case {
        const char* Text;
        const char* Written; // nullptr: refused
    };
    const Case cases[] = {
        {"127.0.0.1:5025", "127.0.0.1:5025"},
        {"0.0.0.0:0", "0.0.0.0:0"},
        {"[::1]:5025", "[::1]:5025"},
        {"[2001:db8::7]:65535", "[2001:db8::7]:65535"},
        {"127.0.0.1:65536", nullptr},
        {"127.0.0.1", nullptr},
        {"::1:5025", nullptr},         // IPv6 needs its brackets
        {"[127.0.0.1]:5025", nullptr}, // IPv4 takes none
        {"localhost:5025", nullptr},   // no name lookup
        {"127.0.0.1:+5", nullptr},
        {"127.0.0.1:", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<ListenAddress> address = ParseListenAddress(c.Text);
        if (c.Written == nullptr) {
            EXPECT_FALSE(address) << c.Text;
        } else {
            ASSERT_TRUE(address) << c.Text;
            // Writing the parsed value back checks address and port at once, and that IPv6 gets
            // its brackets again.
            EXPECT_EQ(ListenText(address->Address, address->Port), c.Written);
        }
    }
}

sockaddr_storage V6(const char* text)
{
    // sockaddr_storage is large and aligned enough for either family, which the cast below relies
    // on; the braces zero the port and whatever else is not set.
    sockaddr_storage storage{};
    auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
    v6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &v6.sin6_addr);
    return storage;
}

sockaddr_storage V4(const char* text)
{
    sockaddr_storage storage{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
    v4.sin_family = AF_INET;
    inet_pton(AF_INET, text, &v4.sin_addr);
    return storage;
}

TEST(AddressRange, HoldsTheAddressesOfItsPrefix)
{
    struct Case {
        const char* Range;
        const char* Peer;
        bool V6Peer;
        bool Inside;
    };
    // A /25 from .128 splits the last byte at its top bit: 127 is 01111111 and falls outside, 200
    // is 11001000 and falls inside. Likewise 2001:db8:8000::1 has its 33rd bit set, so the /33
    // leaves it out.
    const Case cases[] = {
        {"192.0.2.0/24", "192.0.2.77", false, true},
        {"192.0.2.0/24", "192.0.3.1", false, false},
        {"192.0.2.128/25", "192.0.2.127", false, false},
        {"192.0.2.128/25", "192.0.2.200", false, true},
        {"10.0.0.0/8", "10.255.1.2", false, true},
        {"0.0.0.0/0", "203.0.113.9", false, true},
        {"127.0.0.2", "127.0.0.2", false, true},
        {"127.0.0.2", "127.0.0.1", false, false},
        // An IPv4 client on an IPv6 socket is matched as IPv4.
        {"192.0.2.0/24", "::ffff:192.0.2.5", true, true},
        {"::ffff:192.0.2.0/120", "::ffff:192.0.2.5", true, false},
        {"2001:db8::/32", "2001:db8:1::1", true, true},
        {"2001:db8::/33", "2001:db8:8000::1", true, false},
        {"2001:db8::/32", "192.0.2.1", false, false},
    };
    for (const Case& c : cases) {
        const std::optional<AddressRange> range = ParseAddressRange(c.Range);
        ASSERT_TRUE(range) << c.Range;
        const std::optional<NetworkAddress> peer = AddressOf(c.V6Peer ? V6(c.Peer) : V4(c.Peer));
        ASSERT_TRUE(peer) << c.Peer;
        EXPECT_EQ(InRange(*range, *peer), c.Inside) << c.Range << " " << c.Peer;
    }
}

TEST(AddressRange, RefusesWhatIsNoNetwork)
{
    // The prefix may not exceed the address's 32 or 128 bits. "/0008" is refused although "/8" is
    // accepted above.
    for (const char* text : {"192.0.2.0/33", "2001:db8::/129", "192.0.2.0/", "192.0.2.0/-1",
                             "192.0.2/24", "example.org/24", "", "/8", "10.0.0.0/0008"})
        EXPECT_FALSE(ParseAddressRange(text)) << text;
}

TEST(Loopback, IsAllOf127AndOnlyOneIPv6Address)
{
    EXPECT_TRUE(IsLoopback(*AddressOf(V4("127.0.0.1"))));
    EXPECT_TRUE(IsLoopback(*AddressOf(V4("127.200.0.3"))));
    EXPECT_TRUE(IsLoopback(*AddressOf(V6("::1"))));
    // The mapped form is judged as the IPv4 address inside it.
    EXPECT_TRUE(IsLoopback(*AddressOf(V6("::ffff:127.0.0.1"))));
    EXPECT_FALSE(IsLoopback(*AddressOf(V4("128.0.0.1"))));
    EXPECT_FALSE(IsLoopback(*AddressOf(V6("::2"))));
    // The unspecified address stands for all interfaces when listened on, so it must not pass as
    // loopback.
    EXPECT_FALSE(IsLoopback(*AddressOf(V6("::"))));
}

} // namespace

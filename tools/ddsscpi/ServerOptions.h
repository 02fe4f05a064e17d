// SPDX-License-Identifier: MIT
// ddsscpi's command line.
#pragma once

#include "tools/ddsscpi/NetworkAddress.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// Where the server listens when neither --listen nor systemd says.
inline constexpr uint16_t DefaultPort = 5025;

struct ServerOptions {
    // Empty: 127.0.0.1 and ::1 on DefaultPort (or systemd's sockets).
    std::vector<ListenAddress> Listen;
    // Whom a connection may come from: the loopback addresses when empty,
    // these networks alone otherwise.
    std::vector<AddressRange> Allow;
    std::optional<uint32_t> Board; // none: the last board found
    // The Prometheus metrics file of each run, as ddsstream --metrics writes it.
    std::optional<std::string> Metrics;
    // A connection that sends nothing this long is closed.
    std::chrono::milliseconds IdleTimeout{std::chrono::minutes(10)};
    // Connections at once; more are refused with a line that says so.
    size_t MostConnections = 16;
};

// Main thread: the options of a command line (after the program's name),
// or the exit status to end with: 0 after --help or --version (written to
// `out`), ExitUsage after a command line that cannot be run (the complaint
// written to `err`). A --listen address that is not a loopback one needs
// an --allow.
std::variant<ServerOptions, int> ParseServerOptions(std::span<const std::string> args,
                                                    std::ostream& out, std::ostream& err);

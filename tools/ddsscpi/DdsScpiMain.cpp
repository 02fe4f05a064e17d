// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/DdsScpiMain.h"

#include "platform/StandardStreams.h"
#include "tools/ddsscpi/ExitStatus.h"
#include "tools/ddsscpi/Server.h"
#include "tools/ddsscpi/ServerOptions.h"
#include "tools/ddsscpi/Sockets.h"

#include <clocale>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The sockets to serve: systemd's, if it passed any, and those of
// --listen; the defaults when neither gives one. Nothing when one cannot
// be had, said on `err`.
std::optional<std::vector<OwnedFd>> OpenSockets(const ServerOptions& options,
                                                std::vector<OwnedFd> passed, std::ostream& err)
{
    std::vector<ListenAddress> addresses = options.Listen;
    const bool defaults = addresses.empty() && passed.empty();
    if (defaults) {
        addresses.push_back(*ParseListenAddress("127.0.0.1:" + std::to_string(DefaultPort)));
        addresses.push_back(*ParseListenAddress("[::1]:" + std::to_string(DefaultPort)));
    }
    std::vector<OwnedFd> sockets = std::move(passed);
    for (const ListenAddress& address : addresses) {
        std::variant<OwnedFd, std::string> opened = OpenListener(address);
        if (auto* problem = std::get_if<std::string>(&opened)) {
            // A machine without IPv6 still serves on 127.0.0.1.
            if (defaults && address.Address.Family == AF_INET6 && !sockets.empty()) {
                err << "ddsscpi: " << *problem << "; serving IPv4 only\n";
                continue;
            }
            err << "ddsscpi: " << *problem << '\n';
            return std::nullopt;
        }
        sockets.push_back(std::move(std::get<OwnedFd>(opened)));
    }
    for (const OwnedFd& socket : sockets) {
        const std::optional<ListenAddress> bound = LocalAddress(socket.Get());
        if (!bound) {
            err << "ddsscpi: a socket to listen on has no address of IPv4 or IPv6\n";
            return std::nullopt;
        }
        // systemd's sockets are held to the same rule as --listen.
        if (!IsLoopback(bound->Address) && options.Allow.empty()) {
            err << "ddsscpi: " << ListenText(bound->Address, bound->Port)
                << " is not a loopback address: name the networks to let in with --allow\n";
            return std::nullopt;
        }
        err << "ddsscpi: listening on " << ListenText(bound->Address, bound->Port) << '\n';
    }
    err << std::flush;
    return sockets;
}

} // namespace

int DdsScpiMain(int argc, char* argv[])
{
    // Before any descriptor is opened: systemd's start at 3.
    std::variant<std::vector<OwnedFd>, std::string> passed = SystemdListeners();
    if (!platform::StandardStreamsOpen("ddsscpi"))
        return ExitListen;
    if (auto* problem = std::get_if<std::string>(&passed)) {
        std::cerr << "ddsscpi: " << *problem << '\n';
        return ExitListen;
    }
    // A client that goes away makes a send fail, not the server end.
    std::signal(SIGPIPE, SIG_IGN);
    std::setlocale(LC_ALL, "C");
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::variant<ServerOptions, int> parsed = ParseServerOptions(args, std::cout, std::cerr);
    if (const int* status = std::get_if<int>(&parsed))
        return *status;
    const ServerOptions& options = std::get<ServerOptions>(parsed);
    std::optional<std::vector<OwnedFd>> sockets =
        OpenSockets(options, std::move(std::get<std::vector<OwnedFd>>(passed)), std::cerr);
    if (!sockets)
        return ExitListen;
    Server server(options, std::move(*sockets), std::cerr);
    return server.Run();
}

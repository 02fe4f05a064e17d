// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/ServerOptions.h"

#include "runcontrol/RunSettings.h"
#include "text/CommandLine.h"
#include "text/Printable.h"
#include "text/WholeNumber.h"
#include "tools/ddsscpi/ExitStatus.h"

#include <array>
#include <ostream>

#ifndef DDSSCPI_VERSION
// Turns the command line into a ServerOptions, or into the exit status to end with.
// ParseServerOptions splits the arguments by the Names table, looks for --help and --version in a
// first pass, and only then has Take apply the options one by one. Take and Whole report a bad
// value by throwing UsageError, which ParseServerOptions catches and turns into a complaint and
// ExitUsage. The rule that ties --listen to --allow is checked last, on the finished options.
#define DDSSCPI_VERSION "unknown"
#endif

namespace {

// The limits and defaults here are plain text: the ranges repeat the bounds in Take, the defaults
// those of ServerOptions, so a change to one needs the other.
constexpr const char* Usage =
    "Usage: ddsscpi [--listen ADDR:PORT]... [--allow CIDR]... [--board N]\n"
    "               [--idle-timeout S] [--max-connections N] [--metrics FILE]\n"
    "\n"
    "A SCPI server (IEEE 488.2 over a raw TCP socket, lines ended by LF) that\n"
    "runs the board as ddsstream does: upload a pattern, set the clock, start\n"
    "and stop, read the measurements. See docs/scpi.md or man ddsscpi.\n"
    "\n"
    "  --listen ADDR:PORT     listen there (IPv6 in brackets, [::1]:5025; port 0:\n"
    "                         any free one); default 127.0.0.1:5025 and [::1]:5025,\n"
    "                         or the sockets systemd passes (LISTEN_FDS)\n"
    "  --allow CIDR           serve connections from this network alone\n"
    "                         (192.0.2.0/24, 2001:db8::/32; loopback ones only if\n"
    "                         listed, 127.0.0.0/8); needed for a --listen address\n"
    "                         that is not a loopback one\n"
    "  --board N              the board's driver index (default: the last found)\n"
    "  --idle-timeout S       close a connection that sends nothing for S whole\n"
    "                         seconds, 1 to 86400 (default 600)\n"
    "  --max-connections N    connections at once, 1 to 1000 (default 16)\n"
    "  --metrics FILE         keep each run's metrics in FILE for Prometheus, as\n"
    "                         ddsstream --metrics does (at every 1 s period ended\n"
    "                         and at the end of the run)\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "There is no encryption: across a network you do not trust, reach the\n"
    "loopback address through an SSH tunnel. SIGINT, SIGTERM and SIGHUP stop a\n"
    "run with the board's whole stop sequence and end the server.\n"
    "Exit status: 0 ended by a signal, 2 a command line that cannot be run,\n"
    "3 no socket to listen on, 6 the frame in transfer never came back.\n";

// The last field says whether the option takes a value. Later code compares the long name alone,
// so -h has to arrive under the name --help. A new option needs an entry here and a branch in
// Take, which passes over a name it has no branch for.
constexpr std::array Names{
    OptionName{"--listen", {}, true},          OptionName{"--allow", {}, true},
    OptionName{"--board", {}, true},           OptionName{"--idle-timeout", {}, true},
    OptionName{"--max-connections", {}, true}, OptionName{"--metrics", {}, true},
    OptionName{"--help", "-h", false},         OptionName{"--version", {}, false},
};

// Not derived from std::exception, so only a handler that names it catches it, as the one in
// ParseServerOptions does.
struct UsageError {
    std::string Message;
};

// The option's value as a whole number within the bounds, else a UsageError that names the option
// as the user typed it. The value must be present: Take checks that before it calls.
uint64_t Whole(const CommandLine::Given& given, uint64_t least, uint64_t most)
{
    const std::optional<uint64_t> value = WholeNumber(*given.Value, least, most);
    if (!value)
        throw UsageError{given.Typed + ": " + WholeNumberComplaint(*given.Value, least, most)};
    return *value;
}

// Applies one option. --listen and --allow add up when repeated; for the others the last one wins:
// --idle-timeout 60 --idle-timeout 90 leaves 90 seconds.
void Take(ServerOptions& options, const CommandLine::Given& given)
{
    // Every branch below, and Whole, reads the value without a further check.
    if (!given.Value)
        throw UsageError{given.Typed + " needs a value"};
    const std::string& value = *given.Value;
    if (given.Name == "--listen") {
        const std::optional<ListenAddress> address = ParseListenAddress(value);
        if (!address)
            throw UsageError{"--listen: '" + Printable(value)
                             + "' is not ADDR:PORT (127.0.0.1:5025, [::1]:5025)"};
        options.Listen.push_back(*address);
    } else if (given.Name == "--allow") {
        const std::optional<AddressRange> range = ParseAddressRange(value);
        if (!range)
            throw UsageError{"--allow: '" + Printable(value)
                             + "' is not a network (192.0.2.0/24, 2001:db8::/32)"};
        options.Allow.push_back(*range);
    } else if (given.Name == "--board") {
        // The same range BOARd:SELect uses, so the command line and the SCPI command accept the
        // same board numbers.
        const SettingRange range = RangeOf(Setting::Device);
        options.Board = uint32_t(Whole(given, range.Least, range.Most));
    } else if (given.Name == "--idle-timeout") {
        // Given in seconds, kept in milliseconds: 600 becomes 600000.
        options.IdleTimeout = std::chrono::seconds(Whole(given, 1, 86400));
    } else if (given.Name == "--metrics") {
        // A value can be present and yet empty, which the check at the top lets through.
        if (value.empty())
            throw UsageError{"--metrics needs a file"};
        options.Metrics = value;
    } else if (given.Name == "--max-connections") {
        options.MostConnections = size_t(Whole(given, 1, 1000));
    }
}

} // namespace

std::variant<ServerOptions, int> ParseServerOptions(std::span<const std::string> args,
                                                    std::ostream& out, std::ostream& err)
{
    ServerOptions options;
    try {
        const CommandLine line = ParseCommandLine(args, Names);
        // Unknown options and stray arguments are refused before --help is looked for, so --help
        // next to a misspelt option ends with ExitUsage.
        if (!line.Unknown.empty())
            throw UsageError{"unknown option '" + Printable(line.Unknown.front()) + "'"};
        if (!line.Operands.empty())
            throw UsageError{"unexpected argument '" + Printable(line.Operands.front()) + "'"};
        // A pass of its own, so that help wins over a bad value: --idle-timeout 0 --help prints
        // the help and returns 0, because Take never sees the 0. Of --help and --version, the
        // first given counts.
        for (const CommandLine::Given& given : line.Options) {
            if (given.Name == "--help") {
                out << Usage;
                return 0;
            }
            if (given.Name == "--version") {
                out << "ddsscpi " DDSSCPI_VERSION "\n";
                return 0;
            }
        }
        for (const CommandLine::Given& given : line.Options)
            Take(options, given);
    } catch (const CommandLineError& error) {
        err << "ddsscpi: " << error.what() << "\nTry 'ddsscpi --help'.\n";
        return ExitUsage;
    } catch (const UsageError& error) {
        err << "ddsscpi: " << error.Message << "\nTry 'ddsscpi --help'.\n";
        return ExitUsage;
    }
    // Checked after every option is taken, so --allow may stand before or after --listen. One
    // --allow of any range satisfies it, and without a --listen there is nothing to check.
    if (options.Allow.empty())
        for (const ListenAddress& listen : options.Listen)
            if (!IsLoopback(listen.Address)) {
                err << "ddsscpi: --listen " << ListenText(listen.Address, listen.Port)
                    << " is not a loopback address: name the networks to let in with --allow "
                       "(and mind that the connection is not encrypted).\n";
                return ExitUsage;
            }
    return options;
}

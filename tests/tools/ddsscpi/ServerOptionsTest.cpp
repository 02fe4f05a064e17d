// SPDX-License-Identifier: MIT
#include "tools/ddsscpi/ExitStatus.h"
#include "tools/ddsscpi/ServerOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Runs command lines through ParseServerOptions and checks the options or exit status that result.
// Parse collects both output texts beside the result, a variant that holds ServerOptions when the
// server can run and an int when the process should end, be it after a refusal or after --help.
// Reading the wrong alternative makes std::get throw, which fails the test.
struct Parsed {
    std::variant<ServerOptions, int> Result;
    std::string Out;
    std::string Err;
};

Parsed Parse(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    Parsed parsed{ParseServerOptions(args, out, err), {}, {}};
    parsed.Out = out.str();
    parsed.Err = err.str();
    return parsed;
}

TEST(ServerOptions, DefaultsToLoopbackAlone)
{
    const Parsed parsed = Parse({});
    const auto& options = std::get<ServerOptions>(parsed.Result);
    // With no --listen the list stays empty; no default address is put in it.
    EXPECT_TRUE(options.Listen.empty());
    EXPECT_TRUE(options.Allow.empty());
    EXPECT_FALSE(options.Board);
    EXPECT_EQ(options.MostConnections, 16u);
}

TEST(ServerOptions, TakesEveryOption)
{
    // A value may follow as the next word or after "=". A repeated --listen adds to the list in
    // order, so port 7000 belongs to the second entry.
    const Parsed parsed =
        Parse({"--listen", "127.0.0.1:0", "--listen=[::1]:7000", "--board", "3", "--idle-timeout",
               "5", "--max-connections", "2", "--allow", "127.0.0.0/8"});
    const auto& options = std::get<ServerOptions>(parsed.Result);
    ASSERT_EQ(options.Listen.size(), 2u);
    EXPECT_EQ(options.Listen[1].Port, 7000);
    EXPECT_EQ(options.Board, 3u);
    EXPECT_EQ(options.IdleTimeout, std::chrono::seconds(5));
    EXPECT_EQ(options.MostConnections, 2u);
    EXPECT_EQ(options.Allow.size(), 1u);
}

TEST(ServerOptions, ANetworkAddressNeedsAllow)
{
    const Parsed refused = Parse({"--listen", "0.0.0.0:5025"});
    EXPECT_EQ(std::get<int>(refused.Result), ExitUsage);
    EXPECT_NE(refused.Err.find("--allow"), std::string::npos) << refused.Err;
    const Parsed allowed = Parse({"--listen", "0.0.0.0:5025", "--allow", "192.0.2.0/24"});
    EXPECT_TRUE(std::holds_alternative<ServerOptions>(allowed.Result)) << allowed.Err;
}

TEST(ServerOptions, RefusesWhatCannotBeRun)
{
    // Board 32 is one past 31, the highest index a 32-bit device mask can hold. The last line
    // lacks its value. No line may be empty, as line[0] labels the failures.
    const std::vector<std::vector<std::string>> lines = {
        {"--listen", "5025"},
        {"--allow", "everyone"},
        {"--board", "32"},
        {"--idle-timeout", "0"},
        {"--max-connections", "0"},
        {"--port", "1"},
        {"extra"},
        {"--board"},
    };
    for (const auto& line : lines) {
        const Parsed parsed = Parse(line);
        ASSERT_TRUE(std::holds_alternative<int>(parsed.Result)) << line[0];
        EXPECT_EQ(std::get<int>(parsed.Result), ExitUsage) << line[0];
        // rfind from position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(parsed.Err.rfind("ddsscpi: ", 0), 0u) << parsed.Err;
    }
}

TEST(ServerOptions, HelpAndVersionGoToStandardOutput)
{
    const Parsed help = Parse({"--help"});
    EXPECT_EQ(std::get<int>(help.Result), 0);
    EXPECT_NE(help.Out.find("--listen ADDR:PORT"), std::string::npos);
    const Parsed version = Parse({"--version"});
    EXPECT_EQ(version.Out.rfind("ddsscpi ", 0), 0u);
}

} // namespace

// SPDX-License-Identifier: MIT
// The subcommands of ddspattern.
#pragma once

#include "tools/ddspattern/Arguments.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1; // the file did not load, or the output could not be written
inline constexpr int kExitUsage = 2;

struct Command {
    std::string_view Name;
    std::string_view Synopsis; // after "ddspattern "
    std::string_view Summary;  // one line for the overview
    std::string_view Details;  // the rest of its --help
    std::vector<OptionSpec> Options;
    // Throws UsageError for a command line it cannot run.
    int (*Run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
};

const Command& CheckCommand();
const Command& MakeCommand();
const Command& ExpandCommand();
const Command& PreviewCommand();
const Command& ComposeCommand();
const Command& ImportCommand();
const Command& ExportCommand();

// Runs the command line after the program's name: a subcommand with its
// arguments, or --help / --version. Results go to `out`, complaints to
// `err`; returns the exit status.
int RunDdsPattern(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// SPDX-License-Identifier: MIT
// ddsstream's command line.
#pragma once

#include "run/RunStatistics.h"
#include "stream/StreamLimit.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <variant>

struct StreamOptions {
    bool List = false;
    std::optional<uint32_t> Device; // none: the last board found
    uint32_t ClockKhz = 0;          // 0: the board's external clock
    std::string Pattern = "DDS.txt";
    // A byte stream played once instead of the pattern ("-": standard input).
    std::optional<std::string> Play;
    uint64_t Loop = 1; // times the played file goes out
    StreamLimit Limit; // all off: until interrupted
    int64_t PeriodTicks = platform::TicksPerSecond;
    bool Json = false;
    std::optional<std::string> CsvFile;
    std::optional<std::string> Metrics; // the Prometheus metrics file
    bool Quiet = false;
};

// Main thread: the options of a command line (after the program's name), or
// the exit status to end with: 0 after --help or --version (written to
// `out`), ExitUsage after a command line that cannot be run (the complaint
// and the usage written to `err`).
std::variant<StreamOptions, int> ParseStreamOptions(std::span<const std::string> args,
                                                    std::ostream& out, std::ostream& err);

// SPDX-License-Identifier: MIT
// A port as an editor holds it: its rows of signals, the rate and the
// length; the arguments `ddspattern compose` takes for it, the same as a
// line for a shell, and what the editor shows before anything is composed:
// the table's length, each timed signal's timing, and each fault in the
// row it belongs to, in the tools' own words.
#pragma once

#include "generate/PortSignal.h"
#include "generate/SignalRow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rates compose takes, in kHz: the board's clocks.
inline constexpr uint64_t kLeastRateKhz = 1;
inline constexpr uint64_t kMostRateKhz = 40000;

// A value type; any thread.
struct PortForm {
    std::vector<SignalRow> Rows;
    std::optional<uint64_t> RateKhz; // --rate, when given
    std::optional<uint64_t> Words;   // --words, when given
    bool operator==(const PortForm&) const = default;
};

// Any thread. The arguments after "compose": each row's option and value in
// the table's order, then --rate and --words when given.
std::vector<std::string> ComposeArguments(const PortForm& port);
// Any thread. "ddspattern compose ..." with each argument quoted for a
// POSIX shell where it needs it: the same words when a shell runs it.
std::string ComposeCommandLine(const PortForm& port);

// Any thread. The lowest bit that no row parsed drives, or 16 when every
// bit is driven.
int FirstFreeBit(const PortForm& port);

struct RowReport {
    std::string Timing; // PlaceInTime's line for a timed signal placed
    std::string Fault;  // why the row cannot be composed, or ""
};

struct PortReport {
    std::vector<RowReport> Rows;   // one a row
    std::optional<uint32_t> Words; // the table's length, when it composes
    std::string Fault;             // the table's own fault (no signal, too long), or ""
    // The signals parsed and placed, ready for ComposeRuns, when it composes.
    std::vector<PortSignal> Signals;
    bool Composable() const { return Words.has_value(); }
};

// Any thread. Parses and places every row and finds the table's length,
// without composing a word: a row's fault is its own parse, a bit it shares
// with another row (both rows), its placing in time; the rate out of range,
// no signal, and a table too long are the table's, and also each row's
// whose signal the message names.
PortReport CheckPort(const PortForm& port);

// SPDX-License-Identifier: MIT
#include "generate/PortForm.h"

#include "generate/ComposedPort.h"
#include "text/ShellWords.h"
#include "text/WholeNumber.h"

#include <bit>
#include <span>

namespace {

// Each pair of parsed rows checked as compose checks the whole port, so
// that both rows of a shared bit are marked with its message.
void MarkSharedBits(std::span<const std::optional<PortSignal>> parsed, PortReport& report)
{
    // j stays below i, so each pair is tested once and no row against itself: three rows give
    // (0,1), (0,2) and (1,2).
    for (size_t i = 0; i < parsed.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            // A row that did not parse has its own fault already and no bits to compare.
            if (!parsed[i] || !parsed[j])
                continue;
            try {
                CheckSignals(std::vector<PortSignal>{*parsed[j], *parsed[i]});
            } catch (const GenerateError& error) {
                // The first fault found stays, so a row that clashes with two others shows only
                // the earlier clash.
                for (const size_t row : {j, i})
                    if (report.Rows[row].Fault.empty())
                        report.Rows[row].Fault = error.what();
            }
        }
}

// The table's fault, and each row's whose signal it names.
void MarkTableFault(const std::string& fault, std::span<const std::optional<PortSignal>> parsed,
                    PortReport& report)
{
    report.Fault = fault;
    for (size_t i = 0; i < parsed.size(); ++i)
        if (parsed[i] && report.Rows[i].Fault.empty()
            && fault.find(parsed[i]->Name) != std::string::npos)
            report.Rows[i].Fault = fault;
}

} // namespace

std::vector<std::string> ComposeArguments(const PortForm& port)
{
    std::vector<std::string> arguments;
    for (const SignalRow& row : port.Rows) {
        // Option and value go in as two separate arguments, unquoted; ComposeCommandLine leaves
        // the quoting to ShellLine.
        RowOption option = OptionFor(row);
        arguments.push_back(std::move(option.Option));
        arguments.push_back(std::move(option.Value));
    }
    if (port.RateKhz) {
        arguments.push_back("--rate");
        arguments.push_back(std::to_string(*port.RateKhz));
    }
    if (port.Words) {
        arguments.push_back("--words");
        arguments.push_back(std::to_string(*port.Words));
    }
    return arguments;
}

std::string ComposeCommandLine(const PortForm& port)
{
    std::vector<std::string> words{"ddspattern", "compose"};
    for (std::string& argument : ComposeArguments(port))
        words.push_back(std::move(argument));
    return ShellLine(words);
}

int FirstFreeBit(const PortForm& port)
{
    uint16_t driven = 0;
    for (const SignalRow& row : port.Rows)
        try {
            driven |= ParsedRow(row).Mask();
        } catch (const GenerateError&) {
            // A row that does not parse drives nothing yet.
        }
    // Counts the set bits from bit 0 up to the first clear one: rows on bits 0, 1 and 3 make
    // 0b1011, which gives 2. No rows give 0, and a full port gives 16.
    return std::countr_one(driven);
}

PortReport CheckPort(const PortForm& port)
{
    PortReport report;
    // Both vectors are sized to the form's rows up front, so one index means the same row in all
    // three.
    report.Rows.resize(port.Rows.size());
    std::vector<std::optional<PortSignal>> parsed(port.Rows.size());
    for (size_t i = 0; i < port.Rows.size(); ++i)
        try {
            parsed[i] = ParsedRow(port.Rows[i]);
        } catch (const GenerateError& error) {
            report.Rows[i].Fault = error.what();
        }
    // Runs after the parsing and before the placing, which sets the order of precedence: a row
    // shows its parse fault, else a shared bit, else its timing fault.
    MarkSharedBits(parsed, report);
    // An absent rate counts as in range. A given one goes through text so that the test and the
    // complaint use the same limits and wording as a typed number.
    const bool rateInRange =
        !port.RateKhz || WholeNumber(std::to_string(*port.RateKhz), kLeastRateKhz, kMostRateKhz);
    if (!rateInRange)
        report.Fault =
            "--rate: "
            + WholeNumberComplaint(std::to_string(*port.RateKhz), kLeastRateKhz, kMostRateKhz);
    // Each timed signal placed alone: its timing line, or its own fault.
    for (size_t i = 0; i < parsed.size() && rateInRange; ++i)
        if (parsed[i] && parsed[i]->Timed)
            try {
                // The span covers the element inside `parsed` itself, so the word counts
                // PlaceInTime sets stay there and are copied into `signals` below.
                std::vector<std::string> timing =
                    PlaceInTime(std::span<PortSignal>(&*parsed[i], 1), port.RateKhz);
                report.Rows[i].Timing = timing.empty() ? std::string() : timing.front();
            } catch (const GenerateError& error) {
                if (report.Rows[i].Fault.empty())
                    report.Rows[i].Fault = error.what();
            }
    // Returning here, or after a row's fault, leaves Words unset, which is what makes Composable()
    // false.
    if (!report.Fault.empty())
        return report;
    for (const RowReport& row : report.Rows)
        if (!row.Fault.empty())
            return report;
    // Reached only when no row has a fault, so each optional in `parsed` holds a signal and can be
    // dereferenced.
    std::vector<PortSignal> signals;
    for (const std::optional<PortSignal>& signal : parsed)
        signals.push_back(*signal);
    try {
        CheckSignals(signals);
        // Words is set only if neither call throws; the signals are moved out last because both
        // calls read them.
        report.Words = ComposedLength(signals, port.Words);
        report.Signals = std::move(signals);
    } catch (const GenerateError& error) {
        MarkTableFault(error.what(), parsed, report);
    }
    return report;
}

// SPDX-License-Identifier: MIT
#include "report/runreport/RunReport.h"

#include <ostream>

namespace {

class TextReport : public RunReport {
public:
    TextReport(bool quiet, std::string_view decimalSeparator, std::ostream& out)
        : quiet_(quiet), decimalSeparator_(decimalSeparator), out_(out)
    {
    }
    void Start(const RunHeader& header) override
    {
        // Kept before the quiet test, in a quiet run too: Summary gets no header and needs the
        // clock to note a rate above it.
        clockKhz_ = header.ClockKhz;
        if (!quiet_)
            out_ << TextStart(header, decimalSeparator_) << TextPeriodHeading() << std::flush;
    }
    void Period(const PeriodFigures& period) override
    {
        // Each line as it comes: someone watches it.
        if (!quiet_)
            out_ << TextPeriod(period, decimalSeparator_) << std::flush;
    }
    void Summary(const RunStatistics& statistics, std::optional<uint64_t> emptyTakes) override
    {
        // The blank line sets the summary off from the period lines; a quiet run has printed
        // nothing before it.
        out_ << (quiet_ ? "" : "\n")
             << TextSummary(statistics, decimalSeparator_, emptyTakes, clockKhz_) << std::flush;
    }

private:
    const bool quiet_;
    // A copy, so the text behind the string_view given to the constructor need not outlive the
    // report.
    const std::string decimalSeparator_;
    std::ostream& out_;
    uint32_t clockKhz_ = 0;
};

class JsonReport : public RunReport {
public:
    JsonReport(bool quiet, std::ostream& out) : quiet_(quiet), out_(out) {}
    void Start(const RunHeader& header) override
    {
        clockKhz_ = header.ClockKhz;
        // Written in a quiet run too, so the output still opens with the start object. Flushed at
        // once, so that a reader at the other end of a pipe gets the line as it comes.
        out_ << JsonStart(header) << std::flush;
    }
    void Period(const PeriodFigures& period) override
    {
        if (!quiet_)
            out_ << JsonPeriod(period) << std::flush;
    }
    void Summary(const RunStatistics& statistics, std::optional<uint64_t> emptyTakes) override
    {
        out_ << JsonSummary(statistics, emptyTakes, clockKhz_) << std::flush;
    }

private:
    const bool quiet_;
    std::ostream& out_;
    // 0 until Start: a Summary without one before it would not mark a rate above the clock.
    uint32_t clockKhz_ = 0;
};

} // namespace

std::unique_ptr<RunReport> MakeRunReport(ReportForm form, bool quiet,
                                         std::string_view decimalSeparator, std::ostream& out)
{
    if (form == ReportForm::Json)
        return std::make_unique<JsonReport>(quiet, out);
    return std::make_unique<TextReport>(quiet, decimalSeparator, out);
}

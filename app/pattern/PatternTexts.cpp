// SPDX-License-Identifier: MIT
#include "app/pattern/PatternTexts.h"

#include "text/FormatG8.h"
#include "report/readout/GroupDigits.h"

namespace {

// Puts a table's size and the length of its period into words, choosing singular or plural and the
// unit of time by the value.
std::string Counted(uint64_t count, const char* one, const char* many)
{
    return GroupDigits(3, std::to_string(count)) + ' ' + (count == 1 ? one : many);
}

} // namespace

std::string WordsText(const RunTable& table)
{
    return Counted(table.size(), "word", "words") + " in "
           + Counted(table.Runs().size(), "run", "runs");
}

std::string PeriodText(uint64_t words, uint32_t clockKhz, std::string_view decimal)
{
    if (clockKhz == 0)
        return "at the external clock";
    // Microseconds exactly as long as they fit; the unit the largest that
    // leaves a whole part.
    const long double microseconds = (long double)words * 1000 / clockKhz;
    const char* unit = "\u00b5s";
    long double shown = microseconds;
    // For example, 3000 words at 2000 kHz last 3000 * 1000 / 2000 = 1500 microseconds: below 1e6
    // but not below 1e3, so 1.5 ms is shown.
    if (microseconds >= 1e6L) {
        unit = "s";
        shown = microseconds / 1e6L;
    } else if (microseconds >= 1e3L) {
        unit = "ms";
        shown = microseconds / 1e3L;
    }
    return FormatG8(shown, decimal) + ' ' + unit + " at " + std::to_string(clockKhz) + " kHz";
}

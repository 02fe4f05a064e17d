// SPDX-License-Identifier: MIT
// Fuzz target of the value change dump reader. The input's first two bytes
// choose the clock and the x/z handling, the rest is the file. Besides the
// sanitizers' findings (and libFuzzer's memory limits: the reader keeps to
// its bounds), the target aborts when
// - the reader throws anything but a FormatError, or leaves a table past
//   the loader's limit;
// - a table it reads, exported at the same clock, does not import back to
//   the same runs (an export always imports back).
#include "FuzzCheck.h"

#include "interchange/FormatError.h"
#include "interchange/VcdReader.h"
#include "interchange/VcdWriter.h"

#include <sstream>

namespace {

constexpr uint64_t kClocks[] = {1, 3, 7, 1000, 40000, 999, 12345, 2};

void CheckRoundTrip(const RunTable& table, uint64_t clockKhz)
{
    std::ostringstream written;
    WriteVcd(table.Runs(), {clockKhz, false}, written);
    std::istringstream in(written.str());
    VcdOptions options;
    options.ClockKhz = clockKhz;
    try {
        const VcdResult back = ReadVcd(in, options);
        Require(SameRuns(back.Table.Runs(), table.Runs()), "an export imports back otherwise",
                written.str());
    } catch (const FormatError& error) {
        Fail("an export does not import back", error.Message);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const uint8_t choice = TakeByte(input);
    const uint8_t xz = TakeByte(input);
    VcdOptions options;
    options.ClockKhz = kClocks[choice % std::size(kClocks)];
    if (xz % 3 != 0)
        options.XzAs = xz % 3 == 1;
    std::istringstream in{std::string(input)};
    try {
        const VcdResult result = ReadVcd(in, options);
        Require(result.Table.size() <= kMostPatternWords, "a table past the limit");
        Require(!result.Table.empty(), "an empty table read without an error");
        CheckRoundTrip(result.Table, options.ClockKhz);
    } catch (const FormatError&) {
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// Fuzz target of the CSV reader. The input's first byte chooses the
// columns (the defaults, a word column, bit columns, a repeat column), the
// rest is the file. Besides the sanitizers' findings (and libFuzzer's
// memory limits: the reader keeps one line of at most its bound), the
// target aborts when the reader throws anything but a FormatError, leaves
// a table past the loader's limit, or when a table it reads (of up to 65536
// words), written as CSV, does not read back to the same runs.
#include "FuzzCheck.h"

#include "interchange/CsvReader.h"
#include "interchange/CsvWriter.h"
#include "interchange/FormatError.h"

#include <sstream>

namespace {

CsvOptions OptionsOf(uint8_t choice)
{
    CsvOptions options;
    switch (choice % 4) {
    case 1:
        options.Column = "word";
        break;
    case 2: {
        std::string problem;
        options.Map = *ParseBitMap("a=0,b=7,D3=15", problem);
        break;
    }
    case 3:
        options.Column = "w";
        options.Repeat = "n";
        break;
    default:
        break;
    }
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const CsvOptions options = OptionsOf(TakeByte(input));
    std::istringstream in{std::string(input)};
    RunTable table;
    try {
        table = ReadCsv(in, options);
    } catch (const FormatError&) {
        return 0;
    }
    Require(table.size() <= kMostPatternWords && !table.empty(),
            "a table past the limit, or empty");
    // CSV has a row a word: the round trip is for tables of a size to write.
    if (table.size() > (1u << 16))
        return 0;
    std::ostringstream written;
    WriteCsv(table.Runs(), written);
    std::istringstream back(written.str());
    try {
        const RunTable again = ReadCsv(back, CsvOptions{});
        Require(SameRuns(again.Runs(), table.Runs()), "CSV written does not read back",
                written.str());
    } catch (const FormatError& error) {
        Fail("CSV written does not read back", error.Message);
    }
    return 0;
}

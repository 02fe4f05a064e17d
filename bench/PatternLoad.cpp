// SPDX-License-Identifier: MIT
// 6. Loading the pattern file against merely reading it.
#include "bench/Figures.h"
#include "bench/Measure.h"
#include "pattern/LoadPattern.h"

#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

namespace {

// The whole file into memory with one read: the least any loader must do.
size_t ReadWhole(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat info {};
    ::fstat(fd, &info);
    const size_t size = size_t(info.st_size);
    // The buffer is left uninitialised, so the time to zero it does not swell the figure for a
    // bare read.
    const auto bytes = std::make_unique_for_overwrite<char[]>(size);
    size_t got = 0;
    // read may return less than was asked for, so it goes on from where it stopped; end of file or
    // an error ends it early with the bytes so far.
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.get() + got, size - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    return got;
}

} // namespace

LoadFigures LoadAgainstRead(const std::string& fileName, double seconds)
{
    LoadFigures figures;
    size_t words = 0;
    // Loads per second turned into seconds per load. The table is built and destroyed inside the
    // timed call, so freeing it counts too.
    figures.LoadSeconds = 1 / ItemsPerSecond(seconds, 1, [&] {
                              RunTable table;
                              LoadPattern(fileName, table);
                              words += table.size();
                          });
    size_t bytes = 0;
    figures.ReadSeconds = 1 / ItemsPerSecond(seconds, 1, [&] { bytes += ReadWhole(fileName); });
    // Marks both totals as used, so the compiler cannot drop the work behind them.
    asm volatile("" : : "r"(words), "r"(bytes));
    return figures;
}

LongestTableFigures LoadLongestTable(double seconds)
{
    LongestTableFigures figures;
    size_t words = 0;
    figures.LoadSeconds = 1 / ItemsPerSecond(seconds, 1, [&] {
                              RunTable table;
                              // The text is passed directly, so no file access is timed.
                              LoadPatternText("FFFFx$3FFFFFFF", table);
                              words += table.size();
                              figures.TableBytes = table.HeapBytes();
                          });
    asm volatile("" : : "r"(words));
    return figures;
}

} // namespace bench

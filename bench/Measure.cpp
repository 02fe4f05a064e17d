// SPDX-License-Identifier: MIT
#include "bench/Measure.h"

#include <algorithm>
#include <cstdio>
#include <time.h>
#include <unistd.h>

namespace bench {

int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepUntilNs(int64_t deadlineNs)
{
    const timespec until{time_t(deadlineNs / 1'000'000'000), long(deadlineNs % 1'000'000'000)};
    // The deadline is absolute, so a sleep cut short by a signal is just begun again and no
    // lateness builds up.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // For {1, 2, 4, 9}, middle is 2 and the result (2 + 4) / 2 = 3.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

PatternTable NumberedPattern(size_t length)
{
    PatternTable words(length);
    // The odd multiplier keeps the words distinct until i reaches 65,536: 0, 40503, then 81006 -
    // 65536 = 15470.
    for (size_t i = 0; i < length; ++i)
        words[i] = uint16_t(i * 40503u);
    return words;
}

std::string PatternFileText(const PatternTable& words)
{
    static const char Hex[] = "0123456789ABCDEF";
    // Five characters per word, prefilled with newlines; the loop overwrites four of them. Word 1
    // of NumberedPattern, 0x9E37, puts 9E37 in text[5] to text[8] and leaves text[9].
    std::string text(words.size() * 5, '\n');
    for (size_t i = 0; i < words.size(); ++i)
        for (int digit = 0; digit < 4; ++digit)
            text[i * 5 + digit] = Hex[(words[i] >> (12 - 4 * digit)) & 0xF];
    return text;
}

size_t ResidentBytes()
{
    // statm's second field: resident pages.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace bench

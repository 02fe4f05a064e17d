// SPDX-License-Identifier: MIT
#include "bench/CpuUse.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <time.h>
#include <unistd.h>

namespace bench {

namespace {

// utime and stime of /proc/self/task/<tid>/stat, in seconds, and the name.
bool ReadThreadStat(const std::filesystem::path& stat, std::string& name, double& seconds)
{
    std::ifstream file(stat);
    std::string line;
    // A thread or process that has ended has no stat file to read, which the caller learns as
    // false.
    if (!std::getline(file, line))
        return false;
    // The name stands in parentheses and may hold blanks; the fields follow
    // the last closing one.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return false;
    name = line.substr(open + 1, close - open - 1);
    // Skips the parenthesis and the blank after it, so the first field read is number 3. The loop
    // drops eleven fields, 3 to 13, and utime comes next.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i)
        fields >> field;
    fields >> utime >> stime;
    // Both counts are in clock ticks: at 100 ticks a second, 150 ticks are 1.5 seconds.
    seconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    // A line with too few fields leaves the stream failed and returns false, though name and
    // seconds have been written by then.
    return bool(fields);
}

} // namespace

double ThisThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double ProcessCpuSeconds(int pid)
{
    std::string name;
    double seconds = 0;
    // A process's own stat file has the same layout as a thread's; the name is read but not used.
    return ReadThreadStat("/proc/" + std::to_string(pid) + "/stat", name, seconds) ? seconds : 0;
}

CpuUse SampleCpuUse()
{
    CpuUse use;
    // Threads may end while the directory is walked; one whose file cannot be read is left out.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        double seconds = 0;
        if (ReadThreadStat(task.path() / "stat", name, seconds))
            use.ThreadSeconds[name] += seconds;
    }
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    use.ProcessSeconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    return use;
}

CpuUse CpuUsedBetween(const CpuUse& before, const CpuUse& after)
{
    CpuUse used;
    for (const auto& [name, seconds] : after.ThreadSeconds) {
        // A name not seen before counts from zero. A name with 1.25 s before and 1.75 s after
        // gives 0.5 s.
        const auto earlier = before.ThreadSeconds.find(name);
        used.ThreadSeconds[name] =
            seconds - (earlier == before.ThreadSeconds.end() ? 0.0 : earlier->second);
    }
    used.ProcessSeconds = after.ProcessSeconds - before.ProcessSeconds;
    return used;
}

} // namespace bench

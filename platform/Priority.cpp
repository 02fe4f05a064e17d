// SPDX-License-Identifier: MIT
#include "platform/Priority.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int HighestProcessNice = -10;
constexpr int ThreadBoost = 2;

// On Linux a nice value belongs to a thread: PRIO_PROCESS with a thread id
// addresses that one thread.
int NiceOf(pid_t tid)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(tid));
    return errno == 0 ? nice : 0;
}

// Tries the values from `lowest` up to (not including) the thread's current
// one and keeps the first that the system accepts.
void LowerNice(pid_t tid, int lowest)
{
    const int current = NiceOf(tid);
    for (int nice = lowest; nice < current; ++nice)
        if (setpriority(PRIO_PROCESS, id_t(tid), nice) == 0)
            return;
}

} // namespace

void RaiseProcessPriority()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        LowerNice(gettid(), HighestProcessNice);
        return;
    }
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        LowerNice(pid_t(std::atoi(entry->d_name)), HighestProcessNice);
    }
    closedir(tasks);
}

void RaiseCurrentThreadPriority()
{
    const pid_t self = gettid();
    LowerNice(self, NiceOf(self) - ThreadBoost);
}

} // namespace platform

// SPDX-License-Identifier: MIT
// MeasuredRun FILE PROGRAM [ARGUMENT]...: runs PROGRAM, then writes its peak
// resident memory in KiB to FILE and exits with its status (128 + the
// signal that ended it). A process started by fork carries the resident
// memory of the one it was forked from into its peak, until and through its
// exec; a test's own process is large, this one is small, so the program
// is started from here to have its own peak measured.
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: MeasuredRun FILE PROGRAM [ARGUMENT]...\n");
        return 125;
    }
    const pid_t child = fork();
    if (child < 0)
        return 126;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child)
        return 126;
    FILE* file = fopen(argv[1], "w");
    if (file == NULL || fprintf(file, "%ld\n", usage.ru_maxrss) < 0 || fclose(file) != 0)
        return 126;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// SPDX-License-Identifier: MIT
// Holds the lock of the board whose index is its argument, then says "held"
// on standard output and waits to be killed: another process on that board,
// for the tests of ddsstream and the window.
#include "run/BoardLock.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    const BoardLock lock = BoardLock::Take(std::atoi(argv[1]));
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        pause();
}

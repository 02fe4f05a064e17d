// SPDX-License-Identifier: MIT
#include "platform/StandardStreams.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Checks descriptors 0, 1 and 2 through fcntl, puts /dev/null in place of a closed 0 and reports a
// closed 1 or 2 on the other. This flag carries the finding about 0 to later callers; it has no
// lock, so the check must be over before another thread reads it.
bool InputWasClosed = false;

bool Closed(int fd)
{
    return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

void Say(int fd, const std::string& text)
{
    const char* bytes = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(fd, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        left -= size_t(written);
    }
}

} // namespace

bool StandardStreamsOpen(std::string_view program)
{
    // No file may take standard input's number.
    if (Closed(STDIN_FILENO)) {
        InputWasClosed = true;
        // open returns the lowest free number, so the new descriptor becomes 0 itself and stays
        // open.
        const int fd = open("/dev/null", O_RDONLY);
        if (fd > STDIN_FILENO)
            close(fd);
    }
    const bool outClosed = Closed(STDOUT_FILENO);
    const bool errClosed = Closed(STDERR_FILENO);
    if (!outClosed && !errClosed)
        return true;
    const std::string name(program);
    // With both closed there is nowhere to write, and only the false result tells.
    if (!errClosed)
        Say(STDERR_FILENO, name + ": standard output is closed.\n");
    else if (!outClosed)
        Say(STDOUT_FILENO, name + ": standard error is closed.\n");
    return false;
}

bool StandardInputWasClosed()
{
    return InputWasClosed;
}

} // namespace platform

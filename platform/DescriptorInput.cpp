// SPDX-License-Identifier: MIT
#include "platform/DescriptorInput.h"

#include "platform/DescriptorOutput.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Refills one buffer from the descriptor each time the stream has used it up; a failed read is
// remembered, and every later refill then reports the end without reading again.
DescriptorInput::DescriptorInput(int fd) : fd_(fd)
{
    // An empty get area makes the first character asked for call underflow.
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

DescriptorInput::~DescriptorInput()
{
    if (fd_ != STDIN_FILENO)
        close(fd_);
}

DescriptorInput::int_type DescriptorInput::underflow()
{
    if (error_ != 0)
        return traits_type::eof();
    for (;;) {
        const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
            // to_int_type keeps a 0xFF byte from being taken for the end of the input.
            return traits_type::to_int_type(buffer_[0]);
        }
        if (got == 0)
            return traits_type::eof();
        // A signal that interrupts read before any byte arrived only repeats the loop.
        if (errno != EINTR) {
            error_ = errno;
            // The stream sees the end; the reader asks Error() why.
            throw std::ios_base::failure(ErrorText(error_));
        }
    }
}

std::variant<int, std::string> OpenInput(const std::string& path)
{
    if (path == "-")
        return STDIN_FILENO;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return ErrorText(errno);
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(fd);
        return ErrorText(EISDIR);
    }
    return fd;
}

} // namespace platform

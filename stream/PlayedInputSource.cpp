// SPDX-License-Identifier: MIT
#include "stream/PlayedInputSource.h"

#include "stream/FrameConstants.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

bool IsRegular(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// A pipe of 64 KiB, the default, holds about one frame: the writer and the
// write thread would take turns at every frame. A larger one (up to the
// system's limit for users, 1 MiB by default) lets both run longer.
void WidenPipe(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode))
        return;
    for (int size = 1 << 20; size > (1 << 16); size /= 2) {
        if (fcntl(fd, F_SETPIPE_SZ, size) >= 0)
            return;
    }
}

} // namespace

PlayedInputSource::PlayedInputSource(int fd, uint64_t passes)
    : fd_(fd), regular_(IsRegular(fd)), passesLeft_(passes),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    WidenPipe(fd);
    // A file is read front to back: the kernel may read further ahead.
    if (regular_)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

PlayedInputSource::~PlayedInputSource()
{
    if (wake_ >= 0)
        close(wake_);
    if (fd_ != STDIN_FILENO)
        close(fd_);
}

void PlayedInputSource::WakeForStop()
{
    stopAsked_.store(true, std::memory_order_relaxed);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

bool PlayedInputSource::WaitForInput()
{
    // A file is always ready; poll only what can keep a read waiting.
    if (regular_)
        return true;
    pollfd watch[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    while (poll(watch, 2, -1) < 0) {
        if (errno != EINTR)
            return true; // the read says what is wrong
    }
    return (watch[1].revents & POLLIN) == 0;
}

bool PlayedInputSource::NextPass()
{
    // A pass without a whole word would make every later one as empty:
    // rewinding would spin without ever filling a frame.
    const bool gaveWords = passBytes_ >= 2;
    passBytes_ = 0;
    if (passesLeft_ <= 1 || !gaveWords)
        return false;
    --passesLeft_;
    if (lseek(fd_, 0, SEEK_SET) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

FrameFill PlayedInputSource::Fill(uint16_t* frame)
{
    FrameFill fill;
    FillFrames(std::span(&frame, 1), std::span(&fill, 1));
    return fill;
}

size_t PlayedInputSource::FillFrames(std::span<uint16_t* const> frames, std::span<FrameFill> fills)
{
    constexpr size_t FrameBytes = size_t(FrameWords) * 2;
    constexpr size_t MostParts = 64;
    size_t frame = 0; // the frame being filled
    size_t have = 0;  // its bytes so far
    bool last = false;
    while (frame < frames.size() && !last) {
        if (stopAsked_.load(std::memory_order_relaxed) || !WaitForInput()) {
            fills[frame] = {0, true};
            return frame + 1;
        }
        // The rest of this frame, then the frames after it.
        std::array<iovec, MostParts> parts;
        size_t count = 0;
        for (size_t i = frame; i < frames.size() && count < parts.size(); ++i, ++count) {
            const size_t from = i == frame ? have : 0;
            parts[count] = {reinterpret_cast<char*>(frames[i]) + from, FrameBytes - from};
        }
        const ssize_t got = readv(fd_, parts.data(), int(count));
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            error_ = errno;
            last = true;
        } else if (got == 0) {
            // A pass of odd length: its last byte is no word.
            if (passBytes_ % 2 != 0) {
                oddByte_ = true;
                --have;
            }
            last = !NextPass();
            reachedEnd_ = last && error_ == 0;
        } else {
            passBytes_ += uint64_t(got);
            have += size_t(got);
            for (; have >= FrameBytes; have -= FrameBytes)
                fills[frame++] = {FrameWords, false};
        }
    }
    if (last)
        fills[frame++] = {uint32_t(have / 2), true};
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < frame; ++i)
            for (uint32_t w = 0; w < fills[i].Words; ++w)
                frames[i][w] = uint16_t(frames[i][w] << 8 | frames[i][w] >> 8);
    }
    return frame;
}

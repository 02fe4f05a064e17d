// SPDX-License-Identifier: MIT
// Output to a file descriptor that remembers why a write failed, so that a
// program can say "No space left on device" rather than only that the
// stream went bad.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace platform {

class DescriptorBuffer : public std::streambuf {
public:
    // The descriptor stays open: the owner closes it (or it is 1 or 2).
    explicit DescriptorBuffer(int fd);
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // Owner's thread: errno of the first write that failed, 0 while none has.
    int Error() const { return error_; }

protected:
    int overflow(int c) override;
    int sync() override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;

private:
    bool WriteAll(const char* bytes, size_t count);
    bool Drain();

    int fd_;
    int error_ = 0;
    std::array<char, 65536> buffer_;
};

// Owner's thread: flushes `out`; returns 0 when everything written so far
// reached its file, otherwise the failed write's errno (EIO when the stream
// does not say).
int FlushError(std::ostream& out);

// Any thread: the text of an errno value, e.g. "No space left on device".
std::string ErrorText(int error);

} // namespace platform

// SPDX-License-Identifier: MIT
// Input from a file descriptor for the readers of outside files, which take
// a std::istream: a file, a pipe or standard input ("-") alike. It
// remembers why a read failed, so that a program can say why.
#pragma once

#include <array>
#include <streambuf>
#include <string>
#include <variant>

namespace platform {

class DescriptorInput : public std::streambuf {
public:
    // Reads `fd`; closes it with the object unless it is standard input.
    explicit DescriptorInput(int fd);
    ~DescriptorInput() override;
    DescriptorInput(const DescriptorInput&) = delete;
    DescriptorInput& operator=(const DescriptorInput&) = delete;

    // Owner's thread.
    int Fd() const { return fd_; }
    // Owner's thread: errno of the read that failed, 0 while none has.
    int Error() const { return error_; }

protected:
    int_type underflow() override;

private:
    int fd_;
    int error_ = 0;
    std::array<char, 65536> buffer_;
};

// Any thread: `path` opened for reading ("-": standard input), or why it
// cannot be ("No such file or directory", "Is a directory": a folder opens,
// but no read of it would work, so it is refused here).
std::variant<int, std::string> OpenInput(const std::string& path);

} // namespace platform

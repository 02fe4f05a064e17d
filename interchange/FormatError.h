// SPDX-License-Identifier: MIT
// An input that cannot become a pattern: what is wrong and where. The
// reader of a file knows the position; the command adds the file's name.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct FilePosition {
    uint64_t Line = 0;   // from 1; 0 when the input has no lines (a byte offset then)
    uint64_t Column = 0; // from 1 within the line, or the byte offset; 0 when unknown
};

class FormatError : public std::runtime_error {
public:
    FormatError(FilePosition where, const std::string& message)
        : std::runtime_error(message), Where(where), Message(message)
    {
    }
    FilePosition Where;
    // The whole message: what() ends at a NUL byte the input put into it.
    std::string Message;
};

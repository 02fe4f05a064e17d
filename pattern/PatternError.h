// SPDX-License-Identifier: MIT
// The one error type of the pattern loader. Its message is what the user
// sees (the caller appends the full stop: WithFullStop), so it is fixed
// text: "Cannot open file <name>", "'<text>' is not a valid integer value",
// "Range check error" or "Out of memory". What went wrong is also told
// apart by its fault, the failing line and, for a file that cannot be
// opened, the reason, so that no caller needs to read the message.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

enum class PatternFault { CannotOpen, NotInteger, RangeCheck, OutOfMemory };

class PatternError : public std::runtime_error {
public:
    PatternError(PatternFault fault, const std::string& message, std::string reason = {})
        : std::runtime_error(message), Fault(fault), Reason(std::move(reason))
    {
    }

    PatternFault Fault;
    // The failing line, from 1; 0 when no line was read (a file that cannot
    // be opened, or out of memory before the first line).
    size_t Line = 0;
    // Why a file cannot be opened (CannotOpen only), as a sentence fragment:
    // the system's words for the open or the read that failed ("No such
    // file or directory", "Is a directory", "Permission denied"), or "Not a
    // regular file", "Locked by another program".
    std::string Reason;
};

// SPDX-License-Identifier: MIT
// The error queue of IEEE 488.2 and SCPI-1999: first in, first out, of a
// fixed capacity; when it is full, its newest entry becomes -350 "Queue
// overflow" and later errors are lost, so that memory stays bounded and the
// client learns that it missed some.
#pragma once

#include "scpi/Error.h"

#include <cstddef>
#include <deque>
#include <string>

namespace scpi {

class ErrorQueue {
public:
    static constexpr size_t DefaultCapacity = 20;

    // Any thread, before use. A capacity below 2 is taken as 2: one error
    // and the overflow.
    explicit ErrorQueue(size_t capacity = DefaultCapacity);

    // One thread at a time (the connection's), as for every method below.
    void Push(Error error);
    // The oldest error, taken off the queue; 0,"No error" when empty.
    Error Pop();
    // Pop as SYSTem:ERRor? answers: -113,"Undefined header".
    std::string PopReply();
    size_t Count() const { return errors_.size(); }
    // Empties the queue, as *CLS does.
    void Clear() { errors_.clear(); }

private:
    size_t capacity_;
    std::deque<Error> errors_;
};

} // namespace scpi

// SPDX-License-Identifier: MIT
#include "scpi/ErrorQueue.h"

#include "scpi/Reply.h"

#include <algorithm>

namespace scpi {

ErrorQueue::ErrorQueue(size_t capacity) : capacity_(std::max<size_t>(capacity, 2))
{
}

void ErrorQueue::Push(Error error)
{
    // With a capacity of 2, errors A, B and C leave A and -350; a further error only writes -350
    // over itself.
    if (errors_.size() < capacity_)
        errors_.push_back(std::move(error));
    else
        errors_.back() = StandardError(QueueOverflow);
}

Error ErrorQueue::Pop()
{
    if (errors_.empty())
        return StandardError(NoError);
    // Moved out first, since pop_front destroys the element.
    Error oldest = std::move(errors_.front());
    errors_.pop_front();
    return oldest;
}

std::string ErrorQueue::PopReply()
{
    return ErrorReply(Pop());
}

} // namespace scpi

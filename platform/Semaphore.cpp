#include "platform/Semaphore.h"

namespace platform {

Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount)
    : count_(initialCount), maximum_(maximumCount) {}

void Semaphore::Wait() {
    std::unique_lock guard(lock_);
    if (count_ == 0) {
        ++sleepers_;
        available_.wait(guard, [this] { return count_ > 0; });
        --sleepers_;
    }
    --count_;
}

bool Semaphore::TryWait() {
    std::lock_guard guard(lock_);
    if (count_ == 0)
        return false;
    --count_;
    return true;
}

bool Semaphore::Release() {
    bool wake;
    {
        std::lock_guard guard(lock_);
        if (count_ >= maximum_)
            return false;
        ++count_;
        wake = sleepers_ > 0;
    }
    if (wake)
        available_.notify_one();
    return true;
}

int32_t Semaphore::Count() const {
    std::lock_guard guard(lock_);
    return count_;
}

} // namespace platform

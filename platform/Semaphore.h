// Counting semaphore with a maximum count, shared by the worker threads of a
// run and by the main thread's busy loops (priming and draining).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class Semaphore {
public:
    Semaphore(int32_t initialCount, int32_t maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Blocks until the count is above zero, then takes one.
    void Wait();
    // Takes one if the count is above zero; never blocks.
    bool TryWait();
    // Adds one; refused (false, count unchanged) when it would pass the maximum.
    bool Release();
    int32_t Count() const;

private:
    mutable std::mutex lock_;
    std::condition_variable available_;
    int32_t count_;
    const int32_t maximum_;
    // Release only pays for a notify when somebody actually sleeps in Wait.
    int32_t sleepers_ = 0;
};

} // namespace platform

// SPDX-License-Identifier: MIT
// Base class of the worker threads: created suspended, started once by
// Resume, asked to stop through a flag that only the body reads, and waited
// for by its owner. An object never destroys itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class TThread {
public:
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute on a new thread; later calls do nothing.
    void Resume();
    // Only sets the terminate flag; the body decides when to look at it.
    void Terminate();
    bool Terminated() const;
    // Blocks until Execute has returned; returns at once if the thread was
    // never resumed or has already been waited for.
    void WaitFor();
    // Any thread: blocks until Execute has returned, or for at most `timeout`.
    // True once it has returned (the thread is then joined, as by WaitFor);
    // false while it still runs or was never resumed.
    bool WaitFor(std::chrono::milliseconds timeout);
    // True once Execute has returned.
    bool Finished() const;

protected:
    TThread();
    // Called by Execute: names the calling thread for top, ps and /proc (at
    // most 15 characters are kept).
    static void NameCurrentThread(const char* name);
    virtual void Execute() = 0;
    // Sets the terminate flag and waits for the body. A derived destructor
    // calls this first, so the body never runs against a half-destroyed object.
    void TerminateAndWait();

private:
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    // Guards the start and the join, so Resume, WaitFor and destruction
    // may come from different threads.
    std::mutex controlLock_;
    // Guards only the end of the body for the timed wait: a waiter may hold
    // controlLock_ while it joins, so the body must not need that one.
    std::mutex endLock_;
    std::condition_variable ended_;
    std::thread worker_;
};

} // namespace platform

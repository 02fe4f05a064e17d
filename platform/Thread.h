// SPDX-License-Identifier: MIT
// Base class of the worker threads: created suspended, started once by
// Resume on a std::jthread, asked to stop through a stop request that the
// body sees through its std::stop_token, and waited for by its owner. An
// object never destroys itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform {

// Runs a worker's body on its own std::jthread, with a stop request and a wait.
class TThread {
public:
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Owner's thread: starts Execute on a new thread; later calls do nothing.
    void Resume();
    // Any thread: requests the stop and runs WakeForStop once (on this
    // thread) if the body has started; the body decides when to end.
    void Terminate();
    // Any thread: true once a stop has been requested.
    bool Terminated() const;
    // Owner's thread: blocks until Execute has returned; returns at once if
    // the thread was never resumed or has already been waited for.
    void WaitFor();
    // Any thread: blocks until Execute has returned, or for at most `timeout`.
    // True once it has returned (the thread is then joined, as by WaitFor);
    // false while it still runs or was never resumed.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Any thread: true once Execute has returned.
    bool Finished() const;

protected:
    TThread();
    // Called by Execute: names the calling thread for top, ps and /proc (at
    // most 15 characters are kept).
    static void NameCurrentThread(const char* name);
    // The body, on the new thread; `stop` reports Terminate.
    virtual void Execute(std::stop_token stop) = 0;
    // Runs on the thread that requests the stop, while the body runs (or at
    // the body's start for a stop requested before it): wakes a body that
    // sleeps, for instance on a semaphore. Does nothing unless overridden.
    virtual void WakeForStop() {}
    // Requests the stop and waits for the body. A derived destructor calls
    // this first, so the body never runs against a half-destroyed object.
    void TerminateAndWait();

private:
    // Exists from construction on, so a stop may be requested before Resume;
    // the jthread's own stop request (at its destruction) is passed on to it.
    std::stop_source stop_;
    std::atomic<bool> finished_{false};
    // Guards the start and the join, so Resume, WaitFor and destruction
    // may come from different threads.
    std::mutex controlLock_;
    // Guards only the end of the body for the timed wait: a waiter may hold
    // controlLock_ while it joins, so the body must not need that one.
    std::mutex endLock_;
    std::condition_variable ended_;
    // Last, so that it is joined before the members the body uses go.
    std::jthread worker_;
};

} // namespace platform

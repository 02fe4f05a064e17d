// Base class of the worker threads: created suspended, started once by
// Resume, asked to stop through a flag that only the body reads, and waited
// for by its owner. An object never destroys itself.
#pragma once

#include <atomic>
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
    std::thread worker_;
};

} // namespace platform

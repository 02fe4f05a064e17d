// SPDX-License-Identifier: MIT
#include "platform/Thread.h"

#include <pthread.h>

namespace platform {

TThread::TThread() = default;

TThread::~TThread()
{
    // After a derived destructor has called it, this finds the thread joined and nothing left to
    // do.
    TerminateAndWait();
}

void TThread::Resume()
{
    std::lock_guard guard(controlLock_);
    // Once joined, the worker is no longer joinable; finished_ then keeps the body from running
    // twice.
    if (worker_.joinable() || finished_)
        return;
    worker_ = std::jthread([this](std::stop_token own) {
        const std::stop_callback passOn(own, [this] { stop_.request_stop(); });
        {
            // A stop requested before Resume runs WakeForStop right here. Leaving the scope waits
            // out a WakeForStop still running on another thread.
            const std::stop_callback wake(stop_.get_token(), [this] { WakeForStop(); });
            Execute(stop_.get_token());
        }
        // Set under the lock, so a timed waiter cannot test finished_ and then miss the notify.
        const std::lock_guard hold(endLock_);
        finished_ = true;
        ended_.notify_all();
    });
}

void TThread::Terminate()
{
    stop_.request_stop();
}

bool TThread::Terminated() const
{
    return stop_.stop_requested();
}

void TThread::WaitFor()
{
    std::lock_guard guard(controlLock_);
    if (worker_.joinable())
        worker_.join();
}

bool TThread::WaitFor(std::chrono::milliseconds timeout)
{
    {
        std::unique_lock hold(endLock_);
        if (!ended_.wait_for(hold, timeout, [this] { return finished_.load(); }))
            return false;
    }
    WaitFor();
    return true;
}

bool TThread::Finished() const
{
    return finished_;
}

void TThread::NameCurrentThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

void TThread::TerminateAndWait()
{
    Terminate();
    WaitFor();
}

} // namespace platform

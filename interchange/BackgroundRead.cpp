// SPDX-License-Identifier: MIT
#include "interchange/BackgroundRead.h"

#include "pattern/LoadForTool.h"

#include <sstream>

namespace {

// The name the loader's message starts with, taken off again: the window
// shows the message without a program's name.
constexpr std::string_view kProgram = "ddsgen";

ReadOutcome LoadPatternFile(const std::string& file, ReadProgress* progress)
{
    ReadOutcome outcome;
    std::ostringstream err;
    try {
        // An empty result means failure, with the reason written to err; cancelling arrives as an
        // exception instead and leaves no message.
        std::optional<LoadedPattern> loaded = LoadForTool(file, kProgram, err, progress);
        if (loaded) {
            outcome.Table = std::move(loaded->Words);
            return outcome;
        }
    } catch (const ReadCancelled&) {
        outcome.Cancelled = true;
        return outcome;
    }
    std::string text = err.str();
    const std::string prefix = std::string(kProgram) + ": ";
    if (text.starts_with(prefix))
        text.erase(0, prefix.size());
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    outcome.Failure = std::move(text);
    return outcome;
}

} // namespace

ReadOutcome ReadForWindow(const ReadRequest& request, ReadProgress* progress)
{
    if (!request.ImportFormat)
        return LoadPatternFile(request.File, progress);
    ImportResult imported =
        ImportFile(request.File, *request.ImportFormat, request.Options, progress);
    ReadOutcome outcome;
    outcome.Table = std::move(imported.Table);
    outcome.Notes = std::move(imported.Notes);
    outcome.Failure = std::move(imported.Failure);
    outcome.Cancelled = imported.Cancelled;
    return outcome;
}

BackgroundRead::BackgroundRead(ReadRequest request, std::function<void()> ended)
    : request_(std::move(request)), ended_(std::move(ended)), worker_([this] { Run(); })
{
}

BackgroundRead::~BackgroundRead()
{
    // Cancelling before the join keeps the wait short. The ended callback can still run during
    // that join, so whatever it uses must outlive this object.
    Cancel();
    if (worker_.joinable())
        worker_.join();
}

void BackgroundRead::Run()
{
    ReadOutcome outcome;
    try {
        outcome = ReadForWindow(request_, &progress_);
    } catch (const std::exception& error) {
        // Out of memory outside the loader's own checks: said, not fatal.
        outcome = {};
        outcome.Failure = error.what();
    }
    {
        // The outcome and its flag change under one lock, so whoever sees hasEnded_ set finds the
        // outcome complete.
        const std::lock_guard guard(lock_);
        outcome_ = std::move(outcome);
        hasEnded_ = true;
    }
    endedChanged_.notify_all();
    // Called with the lock released, so the callback may call Ended. It must not call TakeOutcome,
    // which would join the thread it runs on, and must not throw, as it runs outside the try.
    if (ended_)
        ended_();
}

bool BackgroundRead::Ended() const
{
    const std::lock_guard guard(lock_);
    return hasEnded_;
}

bool BackgroundRead::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock guard(lock_);
    // The predicate covers spurious wakeups and a read that ended before the wait began.
    return endedChanged_.wait_for(guard, timeout, [this] { return hasEnded_; });
}

ReadOutcome BackgroundRead::TakeOutcome()
{
    // Once joined, the worker can no longer write outcome_, so it is moved out without the lock.
    // The joinable test lets the destructor run after this without joining twice.
    if (worker_.joinable())
        worker_.join();
    return std::move(outcome_);
}

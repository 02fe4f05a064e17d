// SPDX-License-Identifier: MIT
#include "FrameHooks.h"

#include "PipelineDriver.h"
#include "stream/FrameConstants.h"

#include <chrono>

// Checks frames against a pattern, or blocks their sender, from hooks called with each frame's
// number and words. The checker's hook compares and records, and its getters read the record from
// the test's thread under the same mutex. The gate's hook and its two methods meet through two
// flags, one mutex and one condition variable.
FrameChecker::FrameChecker(const std::vector<uint16_t>& pattern)
    : pattern_(pattern), hook_([this](uint32_t frame, const uint16_t* words, uint32_t wordCount) {
          Check(frame, words, wordCount);
      })
{
}

void FrameChecker::Check(uint32_t frame, const uint16_t* words, uint32_t wordCount)
{
    // The position is worked out in 64 bits so that long runs don't overflow: frame 2 starts at
    // stream word 30720.
    const uint64_t start = uint64_t(frame - 1) * FrameWords;
    std::string mismatch;
    if (wordCount != FrameWords)
        mismatch = "frame " + std::to_string(frame) + ": " + std::to_string(wordCount) + " words";
    for (uint32_t w = 0; w < wordCount && mismatch.empty(); ++w) {
        const uint16_t want = ExpectedWord(pattern_, start + w);
        if (words[w] != want)
            mismatch = "frame " + std::to_string(frame) + " word " + std::to_string(w) + ": got "
                       + std::to_string(words[w]) + ", want " + std::to_string(want);
    }
    // The comparison is done before locking, so getters wait only for the bookkeeping.
    std::lock_guard guard(lock_);
    // The counter rises only for a bad frame, and the message is kept only when the count was
    // still 0.
    if (!mismatch.empty() && badFrames_++ == 0)
        firstMismatch_ = mismatch;
    firstWords_.resize(frame);
    lastWords_.resize(frame);
    firstWords_[frame - 1] = words[0];
    lastWords_[frame - 1] = words[wordCount - 1];
}

uint32_t FrameChecker::FramesSeen() const
{
    std::lock_guard guard(lock_);
    return uint32_t(firstWords_.size());
}

uint32_t FrameChecker::BadFrames() const
{
    std::lock_guard guard(lock_);
    return badFrames_;
}

std::string FrameChecker::FirstMismatch() const
{
    std::lock_guard guard(lock_);
    return firstMismatch_;
}

uint16_t FrameChecker::FirstWord(uint32_t frame) const
{
    std::lock_guard guard(lock_);
    return firstWords_.at(frame - 1);
}

uint16_t FrameChecker::LastWord(uint32_t frame) const
{
    std::lock_guard guard(lock_);
    return lastWords_.at(frame - 1);
}

FrameGate::FrameGate(uint32_t frame)
    : frame_(frame), hook_([this](uint32_t frame, const uint16_t*, uint32_t) {
          if (frame != frame_)
              return;
          std::unique_lock guard(lock_);
          held_ = true;
          changed_.notify_all();
          // Waiting releases the mutex, so WaitUntilHeld and Open can take it meanwhile. If Open
          // came first, the frame passes without blocking.
          changed_.wait(guard, [this] { return open_; });
      })
{
}

bool FrameGate::WaitUntilHeld(int timeoutMs)
{
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return held_; });
}

void FrameGate::Open()
{
    std::lock_guard guard(lock_);
    open_ = true;
    changed_.notify_all();
}

// SPDX-License-Identifier: MIT
// 2. The three-thread design written as literally as it reads: a lock and a
// condition per semaphore that always signals, a fresh heap block per frame
// freed by the other thread, and a division per word to wrap the pattern
// index. The yardstick the real pipeline is measured against.
#include "bench/Figures.h"
#include "board/Velmar.h"
#include "platform/Ticks.h"
#include "platform/Priority.h"
#include "run/BoardStream.h"
#include "stream/FrameConstants.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace bench {

namespace {

// A counter that Wait and TryWait lower and Release raises up to the maximum. A Release at the
// maximum leaves the count as it is but still wakes a waiter, which checks the count again under
// the lock.
class LiteralSemaphore {
public:
    LiteralSemaphore(int initial, int maximum) : count_(initial), maximum_(maximum) {}
    void Wait()
    {
        std::unique_lock guard(lock_);
        available_.wait(guard, [this] { return count_ > 0; });
        --count_;
    }
    bool TryWait()
    {
        std::lock_guard guard(lock_);
        if (count_ == 0)
            return false;
        --count_;
        return true;
    }
    void Release()
    {
        std::lock_guard guard(lock_);
        if (count_ < maximum_)
            ++count_;
        available_.notify_one();
    }

private:
    std::mutex lock_;
    std::condition_variable available_;
    int count_;
    const int maximum_;
};

// A ring of 256 buffers whose 8-bit indices wrap from 255 to 0 by themselves. Put and Take check
// for neither full nor empty: the semaphores bound them, so a caller takes a buffer only after a
// successful Wait or TryWait on FilledSlots, and releases FilledSlots only after its Put.
struct LiteralQueue {
    // The release queue's count may reach the ring's size, so that a read
    // thread that falls behind never loses a buffer.
    explicit LiteralQueue(int filledMaximum) : FilledSlots(0, filledMaximum) {}
    // With 30 free slots at the start, the write thread can get 30 frames ahead before it has to
    // wait.
    LiteralSemaphore FreeSlots{30, 32};
    LiteralSemaphore FilledSlots;
    std::mutex QueueLock;
    uint16_t* Buffers[256] = {};
    uint8_t PutIndex = 0;
    uint8_t TakeIndex = 0;

    void Put(uint16_t* buffer)
    {
        std::lock_guard guard(QueueLock);
        Buffers[PutIndex++] = buffer;
    }
    uint16_t* Take()
    {
        std::lock_guard guard(QueueLock);
        return Buffers[TakeIndex++];
    }
};

// Each frame is a heap block that changes owner along the way: Write allocates and fills it, fill_
// hands it to Stream, which sends it, and release_ hands it to Read, which deletes it. The pattern
// is held by reference and must outlive the object.
class Baseline : public PipelineUnderTest {
public:
    explicit Baseline(const PatternTable& pattern) : pattern_(pattern) {}

    void Start(ReportQueue& reports, double clockHz) override
    {
        OpenBoardStream(0, clockHz);
        reports_ = &reports;
        fill_ = std::make_unique<LiteralQueue>(32);
        release_ = std::make_unique<LiteralQueue>(256);
        for (std::atomic<bool>& flag : terminated_)
            flag = false;
        writer_ = std::thread([this] { Write(); });
        reader_ = std::thread([this] { Read(); });
        // Takes a free slot and gives it straight back until none is left, which means the write
        // thread has claimed all 30. The last frame may still be filling then; the stream thread
        // waits for it on FilledSlots.
        while (fill_->FreeSlots.TryWait())
            fill_->FreeSlots.Release();
        streamer_ = std::thread([this] { Stream(); });
    }

    void Stop() override
    {
        // The stream thread ends first, while the write thread still feeds it, so that it cannot
        // hang on an empty fill queue. The board is closed only after the join, when no frame is
        // being sent any more.
        terminated_[0] = true;
        streamer_.join();
        CloseBoardStream(0);
        // The flag has to be set before the Release: the write thread may be asleep for want of a
        // free slot, and it looks at the flag as soon as it wakes.
        terminated_[1] = true;
        fill_->FreeSlots.Release();
        writer_.join();
        while (release_->FilledSlots.TryWait())
            release_->FilledSlots.Release();
        terminated_[2] = true;
        release_->FilledSlots.Release();
        reader_.join();
        // Frames filled but never sent.
        while (fill_->FilledSlots.TryWait())
            delete[] fill_->Take();
    }

private:
    void Write()
    {
        const size_t length = pattern_.size();
        size_t index = 0;
        do {
            fill_->FreeSlots.Wait();
            // Stop's wake-up ends here, before a buffer is allocated.
            if (terminated_[1])
                return;
            auto* buffer = new uint16_t[FrameWords];
            for (uint32_t i = 0; i < FrameWords; ++i) {
                buffer[i] = pattern_[index];
                // The index carries on from frame to frame, so the pattern runs through frame
                // borders unbroken. For a pattern of 1000 words, 999 is followed by 1000 % 1000 =
                // 0. An empty pattern would divide by zero.
                index = (index + 1) % length;
            }
            fill_->Put(buffer);
            fill_->FilledSlots.Release();
        } while (!terminated_[1]);
    }

    void Stream()
    {
        platform::RaiseCurrentThreadPriority();
        platform::Ticks last = platform::TicksNow();
        do {
            // An interval runs from the end of the previous send to the end of this one, so it
            // includes any wait for a filled frame, and successive intervals leave no gap.
            const platform::Ticks start = last;
            fill_->FilledSlots.Wait();
            uint16_t* buffer = fill_->Take();
            // The slot is free once the buffer is out of the ring, so the write thread can refill
            // it during the send.
            fill_->FreeSlots.Release();
            uint32_t bytes = 0;
            const uint32_t result = DIO_StreamFrame(0, FrameWords, buffer, &bytes);
            last = platform::TicksNow();
            // From here the read thread may delete the buffer, so the report uses only values
            // already taken. It counts 16-bit words: 4096 bytes make 2048.
            release_->Put(buffer);
            release_->FilledSlots.Release();
            reports_->FrameDone(FrameInterval(last - start), FrameStatus(result, bytes),
                                bytes >> 1);
        } while (!terminated_[0]);
    }

    void Read()
    {
        do {
            release_->FilledSlots.Wait();
            if (terminated_[2])
                return;
            delete[] release_->Take();
        } while (!terminated_[2]);
    }

    const PatternTable& pattern_;
    ReportQueue* reports_ = nullptr;
    std::unique_ptr<LiteralQueue> fill_, release_;
    // Stream, write, read.
    std::array<std::atomic<bool>, 3> terminated_{};
    std::thread writer_, reader_, streamer_;
};

} // namespace

std::unique_ptr<PipelineUnderTest> MakeBaseline(const PatternTable& pattern)
{
    return std::make_unique<Baseline>(pattern);
}

} // namespace bench

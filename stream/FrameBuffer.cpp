// SPDX-License-Identifier: MIT
#include "stream/FrameBuffer.h"

#include "stream/FrameConstants.h"

#include <array>
#include <mutex>
#include <new>

namespace {

// Freed blocks are kept for the next allocation instead of going back to the
// C library: a block allocated in one thread and freed in another costs the
// heap several microseconds (arena locks, trimming and regrowing its top, the
// page faults that follow), which at an unpaced frame rate is most of a
// frame. Enough are kept for every frame a run can have in flight (30 in the
// fill queue and those waiting to be freed), and no more, so memory stays
// flat. Under AddressSanitizer none are kept, so that a use of a freed frame
// is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t KeptBlocks = 0;
#else
constexpr size_t KeptBlocks = 64;
#endif

class FreeBlocks {
public:
    ~FreeBlocks()
    {
        for (size_t i = 0; i < count_; ++i)
            delete[] blocks_[i];
    }

    uint16_t* Take()
    {
        std::lock_guard guard(lock_);
        return count_ > 0 ? blocks_[--count_] : nullptr;
    }

    // False when the list is full; the caller frees the block then.
    bool Keep(uint16_t* block)
    {
        std::lock_guard guard(lock_);
        if (count_ == blocks_.size())
            return false;
        blocks_[count_++] = block;
        return true;
    }

private:
    std::mutex lock_;
    std::array<uint16_t*, KeptBlocks> blocks_{};
    size_t count_ = 0;
};

FreeBlocks& Kept()
{
    static FreeBlocks kept;
    return kept;
}

} // namespace

FrameBuffer AllocateFrameBuffer()
{
    if (uint16_t* block = Kept().Take())
        return FrameBuffer(block);
    return FrameBuffer(new (std::nothrow) uint16_t[FrameWords]);
}

void FrameBlockReturn::operator()(uint16_t* block) const
{
    if (!Kept().Keep(block))
        delete[] block;
}

// SPDX-License-Identifier: MIT
// Frame buffers: one block of FrameWords words per frame, owned by a handle
// that passes from the write thread through both queues to the read thread,
// whose release of it returns the block.
#pragma once

#include "stream/FrameConstants.h"

#include <cstdint>
#include <memory>

struct FrameBlockReturn {
    // Any thread: gives the block back for a later frame, or to the heap.
    void operator()(uint16_t* block) const;
};

using FrameBuffer = std::unique_ptr<uint16_t[], FrameBlockReturn>;

// Any thread: a block of FrameWords words, or an empty handle when memory is
// short; never throws.
FrameBuffer AllocateFrameBuffer();

// A frame on its way through the queues: its block, the words of it that go
// out, and whether it is its source's last (the stream ends once it has gone
// out; a last frame may hold no word at all).
struct Frame {
    FrameBuffer Buffer;
    uint32_t Words = FrameWords;
    bool Last = false;
};

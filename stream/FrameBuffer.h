// Frame buffers: one block of FrameWords words per frame, allocated by the
// write thread and freed by the read thread.
#pragma once

#include <cstdint>

// A block of FrameWords words, or nullptr when memory is short; never throws.
uint16_t* AllocateFrameBuffer();
// Any thread; the block must come from AllocateFrameBuffer.
void FreeFrameBuffer(uint16_t* buffer);

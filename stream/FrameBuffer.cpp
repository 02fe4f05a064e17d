#include "stream/FrameBuffer.h"

#include "stream/FrameConstants.h"

#include <new>

uint16_t* AllocateFrameBuffer() {
    return new (std::nothrow) uint16_t[FrameWords];
}

void FreeFrameBuffer(uint16_t* buffer) {
    delete[] buffer;
}

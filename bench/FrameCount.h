// Frames handed to the board so far, counted by a thin wrapper around the
// driver's DIO_StreamFrame that this executable puts in front of the
// library's. The window runs are counted this way, without a hook in the
// product.
#pragma once

#include <cstdint>

namespace bench {

uint64_t FramesSent();

} // namespace bench

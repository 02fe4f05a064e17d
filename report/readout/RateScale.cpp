// SPDX-License-Identifier: MIT
#include "report/readout/RateScale.h"

#include "report/readout/NearestRounding.h"

float ComputeRateScale(int64_t TimerFrequency)
{
    // Multiplied in unsigned so that an absurd frequency wraps like the
    // two's-complement product instead of being undefined.
    const int64_t Product = static_cast<int64_t>(static_cast<uint64_t>(FrameWords)
                                                 * static_cast<uint64_t>(TimerFrequency));
    NearestRounding Nearest;
    return static_cast<float>(Product);
}

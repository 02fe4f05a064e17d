// SPDX-License-Identifier: MIT
#pragma once

#include <cfenv>

// Holds the floating-point rounding mode at round-to-nearest (ties to even)
// for its lifetime and restores the caller's mode afterwards. The read-outs
// must come out the same whatever mode the calling thread left behind; glibc's
// printf and llrintl both follow the current mode.
class NearestRounding {
public:
    NearestRounding() : Saved(std::fegetround())
    {
        if (Saved != FE_TONEAREST)
            std::fesetround(FE_TONEAREST);
    }
    ~NearestRounding()
    {
        if (Saved != FE_TONEAREST)
            std::fesetround(Saved);
    }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    int Saved;
};

// SPDX-License-Identifier: MIT
#include "board/simulated/Fifo.h"

#include <algorithm>
#include <cmath>

namespace simulated {

void Fifo::Reset(double clockHz, uint32_t capacityWords)
{
    clockHz_ = clockHz;
    capacityNs_ = DurationNs(capacityWords);
    emptyAtNs_ = 0;
    started_ = false;
}

Fifo::Admission Fifo::Admit(uint32_t words, int64_t nowNs)
{
    const bool underrun = started_ && emptyAtNs_ < nowNs;
    emptyAtNs_ = (started_ ? std::max(emptyAtNs_, nowNs) : nowNs) + DurationNs(words);
    started_ = true;
    return Admission{std::max(nowNs, emptyAtNs_ - capacityNs_), underrun};
}

int64_t Fifo::DurationNs(double words) const
{
    // Capped at about 30 years so that a clock of a fraction of a hertz
    // cannot overflow the sums.
    return std::llround(std::min(words * 1e9 / clockHz_, 1e18));
}

} // namespace simulated

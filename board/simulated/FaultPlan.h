// SPDX-License-Identifier: MIT
// Faults a stream of the simulated board is to suffer, chosen by environment
// variables read when the stream is opened (see board/README.md).
#pragma once

#include <cstdint>
#include <optional>

namespace simulated {

// Picks frames by number (1-based within the stream): one chosen frame,
// every n-th frame, or both.
struct FrameChoice {
    uint32_t frame = 0; // 0: none
    uint32_t every = 0; // 0: none

    bool Picks(uint32_t number) const
    {
        return number == frame || (every != 0 && number % every == 0);
    }
};

struct FrameFault {
    std::optional<uint32_t> failStatus; // the frame fails with this status
    std::optional<uint32_t> shortBytes; // succeeds but reports this count
    uint32_t stallMs = 0;               // held this long before returning
};

class FaultPlan {
public:
    static FaultPlan FromEnvironment();

    // The faults of frame `number` of `frameWords` words.
    FrameFault For(uint32_t number, uint32_t frameWords) const;

private:
    FrameChoice fail_;
    uint32_t failStatus_ = 0;
    FrameChoice short_;
    std::optional<uint32_t> shortBytes_; // unset: half the frame
    FrameChoice stall_;
    uint32_t stallMs_ = 0;
};

} // namespace simulated

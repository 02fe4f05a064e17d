// SPDX-License-Identifier: MIT
// The simulated board's continuity check (VELMAR_SIM_CHECK_COUNTER): with a
// pattern that counts 0, 1, ..., L-1 over and over, every word a stream
// carries is known in advance, so a frame lost, sent twice or sent out of
// order shows as a break in the count.
#pragma once

#include <cstdint>
#include <optional>

namespace simulated {

// Words are 16 bits, so a counter has at most 65536 values.
inline constexpr uint32_t MaxCounterLength = 65536;

class CounterCheck {
public:
    // Checks for a counter of `length` values (1 to MaxCounterLength; any
    // other value, or none, turns the check off). The stream starts at 0.
    void Reset(std::optional<uint32_t> length);

    // Whether the frame's words carry on the count. The whole frame is
    // judged, whatever the board makes of it later: it is what the host
    // sent. After a break the count goes on from the frame's last word, so
    // one fault is reported once.
    bool Continues(const uint16_t* words, uint32_t count);

private:
    uint32_t length_ = 0; // 0: off
    uint32_t next_ = 0;   // the value the next word must have
};

} // namespace simulated

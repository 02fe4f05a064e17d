// The board's stream opened and clocked the way Start does, closed the way
// Stop does, for the runs that drive the pipeline without the window.
#pragma once

#include <cstdint>

namespace bench {

class BoardSession {
public:
    // Clock 0 is the external clock: the simulated board then takes every
    // frame at once, so what is measured is the host alone.
    BoardSession(int32_t deviceIndex, double clockHz);
    ~BoardSession();
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;

private:
    const int32_t DeviceIndex;
};

} // namespace bench

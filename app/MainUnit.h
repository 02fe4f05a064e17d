// SPDX-License-Identifier: MIT
// The window's state between its handlers. Each value is written either
// before a run's workers exist or only on the main thread while the controls
// that could change it are disabled, so none needs a lock.
#pragma once

#include <cstdint>

#include "pattern/RunTable.h"

// Holds the selected board and the loaded pattern that the window's handlers share.
struct TMainUnit {
    int32_t DeviceIndex = 0; // selected board's driver index, -1 for none
    RunTable Pattern;        // words every run sends, cyclically
};

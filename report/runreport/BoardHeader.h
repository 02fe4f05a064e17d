// SPDX-License-Identifier: MIT
// A run's header as far as its board goes, taken from the board detection
// found, for the window's run log and ddsstream's start line alike.
#pragma once

#include "discovery/BoardList.h"
#include "report/runreport/RunReport.h"

// Any thread: a header naming `board` (its index, list line, name as the
// list shows it, product id); every other field is left at its default.
RunHeader BoardHeader(const BoardInfo& board);

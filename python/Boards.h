// SPDX-License-Identifier: MIT
// ddsgen.boards(): the boards the driver library reports.
#pragma once

#include <pybind11/pybind11.h>

// Module initialisation (holding the GIL): adds _detect_boards.
void BindBoards(pybind11::module_& module);
